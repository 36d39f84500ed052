// The DOS side of this seam is being written; KOLVEX.EXE does not link without it.
