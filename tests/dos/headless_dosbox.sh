# Sourced by the script tests that run DOS commands in DOSBox: one headless
# DOSBox, no sound, as fast as the machine goes, that runs the autoexec
# lines of the file given and ends. Its settings are the session's own and
# never the user's (HOME is the scratch directory).
#
# headless_dosbox SCRATCH AUTOEXEC: fails when DOSBox does not end by itself
# within two minutes.
headless_dosbox() {
  {
    printf '[sdl]\noutput=surface\n[cpu]\ncycles=max\n[mixer]\nnosound=true\n[autoexec]\n'
    cat "$2"
  } >"$1/dosbox.conf"
  HOME=$1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 \
    dosbox -conf "$1/dosbox.conf" -noconsole >"$1/dosbox.out" 2>&1 || {
    echo "DOSBox did not finish: $(tail -n 3 "$1/dosbox.out")" >&2
    return 1
  }
}
