#!/usr/bin/env bash
# The options run.sh adds for the headless demo when there is no display: each only when the user has not given it
# already (the game refuses an option given twice), one per line. Sourced by run.sh.
korvane_demo_args() {
  local given=" "
  for arg in "$@"; do given+="${arg%%=*} "; done
  [[ "$given" == *" --headless "* ]] || echo "--headless"
  [[ "$given" == *" --frames "* ]] || printf '%s\n' "--frames" "240"
  [[ "$given" == *" --screenshot "* ]] || printf '%s\n' "--screenshot" "korvane-demo.png"
}
