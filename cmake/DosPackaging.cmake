# The DOS ZIP: KOLVEX.EXE with its manual as DOS text.
