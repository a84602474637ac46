#!/usr/bin/env bash
# Writes the COMMANDS section of r7b52k-cli's manual page as a help2man include file, from what
# `r7b52k-cli COMMAND --help` prints for each command. The help text is turned into roff by its
# shape alone (option lines, indented continuations, headings, paragraphs), not by its exact
# wording, so the page follows the parser's output as it changes. The exit-code list that each
# command's help repeats is left out (the page has one EXIT STATUS section). A command whose
# --help fails is left out with a warning, so the page can be built before every command exists.
# Usage: commands.sh PATH/TO/r7b52k-cli OUTPUT.h2m COMMAND...
set -euo pipefail
cli="$1"
output="$2"
shift 2
name="$(basename "$cli")"
help="$(mktemp)"
trap 'rm -f "$help" "$output.tmp"' EXIT

# roff from help text, read on standard input; the command's name is the variable "command".
to_roff() {
  awk -v command="$1" -v program="$name" '
    function esc(s) {
      gsub(/\\/, "\\e", s)
      gsub(/-/, "\\-", s)
      if (s ~ /^[.\047]/) s = "\\&" s
      return s
    }
    function paragraph() { if (state != "text") { print ".PP"; state = "text" } }
    BEGIN { state = ""; skipping = 0
            printf ".SS \"%s %s\"\n", esc(program), esc(command) }
    { sub(/\r$/, "") }
    # The exit codes: a heading at the margin and the indented lines below it.
    /^[Ee]xit (codes|status)/ { skipping = 1; next }
    skipping && (/^[ \t]/ || /^$/) { next }
    { skipping = 0 }
    /^$/ { state = "break"; next }
    # The usage line, kept as it is printed.
    /^[Uu]sage:/ { print ".PP"; print ".nf"; print esc($0); print ".fi"; state = "usage"; next }
    # An indented term (an option, a value) with its description after two or more spaces.
    /^[ \t]+[^ \t]/ && match($0, /[^ \t]  +[^ \t]/) {
      term = substr($0, 1, RSTART); text = substr($0, RSTART + 1)
      sub(/^[ \t]+/, "", term); sub(/^[ \t]+/, "", text)
      print ".TP"; print ".B " esc(term); print esc(text); state = "item"; next
    }
    # An indented option without that gap: its words and the value names after it (capitals,
    # alternatives) are the term, the rest (if any) its description.
    /^[ \t]+-/ {
      n = split($0, word, /[ \t]+/); term = ""; text = ""; i = 2
      while (i <= n && (word[i] ~ /^-/ || word[i] ~ /^[A-Z0-9_.|<>=,\[\]]+$/ || word[i] ~ /\|/)) {
        term = term (term == "" ? "" : " ") word[i]; i++
      }
      for (; i <= n; i++) text = text (text == "" ? "" : " ") word[i]
      print ".TP"; print ".B " esc(term); if (text != "") print esc(text); state = "item"; next
    }
    # An indented line: the rest of a description, or a line of its own.
    /^[ \t]/ {
      line = $0; sub(/^[ \t]+/, "", line)
      if (state == "item") { print esc(line) } else { paragraph(); print esc(line); print ".br" }
      next
    }
    # A heading at the margin ("Options:").
    /:$/ { print ".PP"; print ".B " esc($0); state = "heading"; next }
    { paragraph(); print esc($0) }
  '
}

{
  echo "[COMMANDS]"
  echo "Each command prints its own help with"
  echo ".BR \"$(printf '%s' "$name" | sed 's/-/\\-/g') \\fICOMMAND\\fB \\-\\-help\" ."
  for command in "$@"; do
    status=0
    "$cli" "$command" --help >"$help" 2>/dev/null || status=$?
    if ((status != 0)) || [ ! -s "$help" ]; then
      echo "commands.sh: warning: '$name $command --help' failed (status $status); the manual page leaves '$command' out" >&2
      continue
    fi
    to_roff "$command" <"$help"
  done
} >"$output.tmp"
mv "$output.tmp" "$output"
