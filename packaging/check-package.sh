#!/usr/bin/env bash
# Checks the Debian package: control fields, the exact list of files it installs, the desktop
# entry, the metainfo (and its addresses), the MIME type, the manual pages (every command and
# option that --help prints is in them), the bash completion, the programs' --version, the
# hardening of the programs, and lintian.
# Usage: check-package.sh PACKAGE.deb VERSION [--allow-example-urls]
# The metainfo's addresses under the placeholder domain ksv.example (the build's defaults) are
# refused unless --allow-example-urls is given (as the test run does).
set -euo pipefail
deb="$1"
version="$2"
allow_example_urls=0
[ "${3:-}" = --allow-example-urls ] && allow_example_urls=1
here="$(cd "$(dirname "$0")" && pwd)"
app=com.ksv.R7B52KEditor
failures=0
fail() { echo "check-package: $*" >&2; failures=$((failures + 1)); }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# --- Control fields ----------------------------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = r7b52k-editor ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the project's is $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = electronics ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
case "$(field Description)" in
  "configuration editor for the KSV R-7B52K RS-232 keypad"*) ;;
  *) fail "Description starts '$(field Description | head -n 1)'" ;;
esac
description="$(field Description | tr -s ' \n' '  ')"
case "$description" in *"Traditional Chinese"*) ;; *) fail "Description does not say the interface is Traditional Chinese" ;; esac
case "$description" in *"group dialout"*) ;; *) fail "Description does not name the group dialout" ;; esac
depends="$(field Depends)"
# dpkg-shlibdeps found the libraries; the font, platform plugins and translations are ours.
for needed in 'libc6 (' 'libstdc++6 (' 'libqt6core6 (' 'libqt6gui6 (' 'libqt6widgets6 (' \
              'qt6-qpa-plugins' 'fonts-wqy-zenhei | fonts-noto-cjk' 'qt6-translations-l10n'; do
  case "$depends" in *"$needed"*) ;; *) fail "Depends lacks '$needed': $depends" ;; esac
done
echo "control: $(field Package) $(field Version) $(field Architecture); Depends: $depends"

# --- Contents ----------------------------------------------------------------------------------
expected="$scratch/expected"
{
  printf '%s\n' ./usr/bin/r7b52k-editor ./usr/bin/r7b52k-cli ./usr/bin/r7b52k-sim \
    "./usr/share/applications/$app.desktop" "./usr/share/metainfo/$app.metainfo.xml" \
    ./usr/share/mime/packages/r7b52k-editor.xml "./usr/share/icons/hicolor/scalable/apps/$app.svg" \
    ./usr/share/man/man1/r7b52k-editor.1.gz ./usr/share/man/man1/r7b52k-cli.1.gz ./usr/share/man/man1/r7b52k-sim.1.gz \
    ./usr/share/doc/r7b52k-editor/copyright ./usr/share/doc/r7b52k-editor/changelog.gz \
    ./usr/share/doc/r7b52k-editor/json-format.md \
    ./usr/share/doc/r7b52k-editor/monitor-log.md \
    ./usr/share/bash-completion/completions/r7b52k-cli ./usr/share/r7b52k/r7b52k-project.schema.json
  for size in 16 24 32 48 64 128 256; do echo "./usr/share/icons/hicolor/${size}x${size}/apps/$app.png"; done
} | sort >"$expected"
dpkg-deb -c "$deb" >"$scratch/contents"
# Regular files only (the lines that do not start with "d"), their paths.
grep -v '^d' "$scratch/contents" | awk '{print $6}' | sort >"$scratch/files"
if ! diff -u "$expected" "$scratch/files"; then fail "the package's files differ from the list above"; fi
# Every file belongs to root; programs are executable, the rest is not.
if awk '$2 != "root/root"' "$scratch/contents" | grep .; then fail "entries above are not owned by root"; fi
if grep '^-' "$scratch/contents" | awk '($6 ~ /^\.\/usr\/bin\//) ? ($1 != "-rwxr-xr-x") : ($1 != "-rw-r--r--")' | grep .; then
  fail "entries above have unexpected permissions"
fi
echo "contents: $(wc -l <"$scratch/files") files as expected"

# --- The installed files themselves ------------------------------------------------------------
root="$scratch/root"
dpkg-deb -x "$deb" "$root"
for program in r7b52k-editor r7b52k-cli r7b52k-sim; do
  if file "$root/usr/bin/$program" | grep -q 'not stripped'; then fail "$program is not stripped"; fi
  # --version needs no display, not even for the editor.
  out="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/$program" --version)" || fail "$program --version failed"
  [ "$out" = "$program $version" ] || fail "$program --version printed '$out'"
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/$program" --help | grep -q "$program" || fail "$program --help"
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$program.1.gz" 2>"$scratch/man.err" >"$scratch/man.out" || fail "man page of $program"
  [ -s "$scratch/man.err" ] && { cat "$scratch/man.err"; fail "man page of $program has warnings"; }
  grep -q "$program" "$scratch/man.out" || fail "man page of $program does not name it"
  # The programs' Chinese texts reach the page (help2man's own locale would turn them into "?").
  grep -q "載入" "$scratch/man.out" || fail "man page of $program lost its Chinese (no 載入)"
  cp "$scratch/man.out" "$scratch/$program.man.out"
  if grep -q '??' "$scratch/man.out"; then fail "man page of $program has '??' where a text was"; fi
done
# The editor's page points to the other two programs, not to itself.
if grep -qF 'See r7b52k-editor(1)' "$scratch/r7b52k-editor.man.out" 2>/dev/null; then fail "the editor's manual page sends the reader to itself"; fi
# r7b52k-cli's page names the installed schema, the JSON reference and the COM variables.
LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$root/usr/share/man/man1/r7b52k-cli.1.gz" 2>/dev/null >"$scratch/cli.man.out" || true
for text in /usr/share/r7b52k/r7b52k-project.schema.json /usr/share/doc/r7b52k-editor/json-format.md KPX_COM1 KPX_COM8; do
  grep -qF -- "$text" "$scratch/cli.man.out" || fail "the manual page of r7b52k-cli does not name $text"
done
# The JSON reference names every format the command line prints.
for format in r7b52k-project r7b52k-load r7b52k-ports r7b52k-send r7b52k-answer r7b52k-diff r7b52k-check r7b52k-monitor; do
  grep -qF "\"$format\"" "$root/usr/share/doc/r7b52k-editor/json-format.md" || fail "json-format.md does not describe $format"
done

# Every command and option that --help prints is in the manual page. The page's roff is read with
# its escapes undone (\- is -, fonts dropped); a token counts where it stands as a word of its own.
roff_text() { zcat "$1" | sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\f([A-Z][A-Z]//g' -e 's/\\&//g' -e 's/\\e/\\/g'; }
options_of() { { grep -oE -- '(^|[^[:alnum:]_-])--?[[:alpha:]][[:alnum:]-]*' || true; } | sed 's/^[^-]*//' | sort -u; }
has_word() { grep -qE -- "(^|[^[:alnum:]_-])$1([^[:alnum:]_-]|\$)"; }
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }
for program in r7b52k-editor r7b52k-cli r7b52k-sim; do
  roff_text "$root/usr/share/man/man1/$program.1.gz" >"$scratch/$program.man"
  run "$root/usr/bin/$program" --help >"$scratch/help" 2>&1 || fail "$program --help failed"
  missing="$(options_of <"$scratch/help" | while read -r option; do has_word "$option" <"$scratch/$program.man" || echo "$option"; done)"
  [ -z "$missing" ] || fail "the manual page of $program lacks the options of its --help: $(echo $missing)"
done
# r7b52k-cli: the commands that its --help lists (the indented words under a heading that names
# commands), and those of the command line's contract, each with a subsection of its own in the
# page that holds every option of `r7b52k-cli COMMAND --help`. A command of the contract whose
# --help fails is not built yet and is skipped; one that --help lists must work.
run "$root/usr/bin/r7b52k-cli" --help >"$scratch/help" 2>&1 || true
listed="$(awk 'tolower($0) ~ /^[a-z ]*commands?:/ { inside = 1; next }
               inside && /^[ \t]+[a-z]/ { print $1; next }
               inside && !/^[ \t]/ { inside = 0 }' "$scratch/help" | sort -u)"
commands=0
for command in $(printf '%s\n' $listed load dump build sheet send answer ports diff check | awk '!seen[$0]++'); do
  if ! run "$root/usr/bin/r7b52k-cli" "$command" --help >"$scratch/help" 2>&1; then
    if printf '%s\n' $listed | grep -qx -- "$command"; then
      fail "r7b52k-cli --help lists '$command' but '$command --help' fails"
    else
      echo "manual pages: 'r7b52k-cli $command --help' fails; not a command yet, skipped"
    fi
    continue
  fi
  awk -v header=".SS \"r7b52k-cli $command\"" '$0 == header { inside = 1; next }
                                                /^\.S[HS] / { inside = 0 } inside' "$scratch/r7b52k-cli.man" >"$scratch/section"
  if [ ! -s "$scratch/section" ]; then fail "the manual page of r7b52k-cli has no section for '$command'"; continue; fi
  missing="$(options_of <"$scratch/help" | while read -r option; do has_word "$option" <"$scratch/section" || echo "$option"; done)"
  [ -z "$missing" ] || fail "the manual page's section on 'r7b52k-cli $command' lacks: $(echo $missing)"
  commands=$((commands + 1))
done
echo "manual pages: every option of the three programs' --help and of $commands commands is described"
for section in EXAMPLES ENVIRONMENT "EXIT STATUS" "SEE ALSO"; do
  for program in r7b52k-editor r7b52k-cli r7b52k-sim; do
    grep -qx "\.SH \"\?$section\"\?" "$scratch/$program.man" || fail "the manual page of $program has no $section"
  done
done

# The bash completion as installed, sourced into bash and asked for completions.
"$here/tests/completion.sh" "$root/usr/share/bash-completion/completions/r7b52k-cli" || fail "bash completion"

# Hardening: every program is bound at start (BIND_NOW) with its relocations read-only (GNU_RELRO).
# (readelf's output goes to a file first: grep -q ending early would fail the pipe under pipefail.)
for program in r7b52k-editor r7b52k-cli r7b52k-sim; do
  readelf -d "$root/usr/bin/$program" >"$scratch/dynamic"
  readelf -lW "$root/usr/bin/$program" >"$scratch/segments"
  readelf -sW --dyn-syms "$root/usr/bin/$program" >"$scratch/symbols"
  grep -qE '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' "$scratch/dynamic" || fail "$program is not linked with -z now"
  grep -q GNU_RELRO "$scratch/segments" || fail "$program has no RELRO segment"
  grep -q '__[a-z]*_chk' "$scratch/symbols" || fail "$program calls no fortified function"
  grep -q '__stack_chk_fail' "$scratch/symbols" || fail "$program has no stack protector"
done
echo "hardening: the programs are bound now, with RELRO, fortified functions and the stack protector"

# The changelog is Debian's: distribution unstable.
zcat "$root/usr/share/doc/r7b52k-editor/changelog.gz" | head -n 1 | grep -q "^r7b52k-editor ($version) unstable;" ||
  fail "changelog's first line: $(zcat "$root/usr/share/doc/r7b52k-editor/changelog.gz" | head -n 1)"

desktop-file-validate "$root/usr/share/applications/$app.desktop" || fail "desktop entry"
grep -qx 'Exec=r7b52k-editor %f' "$root/usr/share/applications/$app.desktop" || fail "desktop entry does not pass the file"
grep -qx 'MimeType=application/x-r7b52k-project;' "$root/usr/share/applications/$app.desktop" || fail "desktop entry MimeType"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/usr/share/metainfo/$app.metainfo.xml" || fail "metainfo"
fi
# The metainfo's developer, addresses and release (its description from the changelog), no screenshots.
metainfo="$root/usr/share/metainfo/$app.metainfo.xml"
grep -q '<developer id="[^"]*">' "$metainfo" || fail "metainfo has no developer with an id"
for kind in homepage bugtracker; do
  url="$(sed -n "s|.*<url type=\"$kind\">\([^<]*\)</url>.*|\1|p" "$metainfo")"
  case "$url" in
    https://*.example/* | https://*.example | http://*.example/*)
      ((allow_example_urls)) || fail "metainfo: the $kind is the placeholder $url (set KPX_HOMEPAGE_URL, KPX_BUGTRACKER_URL)" ;;
    https://?*) ;;
    *) fail "metainfo: the $kind is '$url'" ;;
  esac
done
grep -q "<release version=\"$version\" date=\"[0-9-]*\">" "$metainfo" || fail "metainfo has no dated release $version"
changelog_item="$(zcat "$root/usr/share/doc/r7b52k-editor/changelog.gz" | sed -n 's/^  \* //p' | head -n 1)"
grep -qF "<li>$changelog_item" "$metainfo" || fail "metainfo's release does not describe the changelog's items"
if grep -q '<screenshot' "$metainfo"; then fail "metainfo has a screenshot"; fi
mkdir -p "$scratch/mime/packages"
cp "$root/usr/share/mime/packages/r7b52k-editor.xml" "$scratch/mime/packages/"
update-mime-database "$scratch/mime" >/dev/null 2>&1 || fail "MIME type"
grep -q 'application/x-r7b52k-project' "$scratch/mime/globs2" || fail "MIME glob"
for size in 16 24 32 48 64 128 256; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$app.png"
  file "$png" | grep -q "PNG image data, $size x $size" || fail "icon $size: $(file -b "$png")"
done

# --- lintian -----------------------------------------------------------------------------------
if command -v lintian >/dev/null; then
  # Errors and warnings fail; informational tags are shown (see README, "Install", for them).
  status=0
  lintian --fail-on error,warning --display-info "$deb" >"$scratch/lintian" 2>&1 || status=$?
  grep -v '^running with root privileges' "$scratch/lintian" || true
  ((status == 0)) || fail "lintian (status $status)"
  if grep -q ': hardening-' "$scratch/lintian"; then fail "lintian reports missing hardening"; fi
  echo "lintian: no error or warning"
else
  echo "lintian: not installed, skipped"
fi

if ((failures > 0)); then
  echo "check-package: $failures problem(s) in $deb" >&2
  exit 1
fi
echo "check-package: $deb is as expected"
