#!/usr/bin/env bash
# Checks the Debian package: control fields, the exact list of files it installs, the desktop
# entry, the metainfo, the MIME type, the manual pages, the programs' --version, and lintian.
# Usage: check-package.sh PACKAGE.deb VERSION
set -euo pipefail
deb="$1"
version="$2"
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
    ./usr/share/doc/r7b52k-editor/copyright ./usr/share/doc/r7b52k-editor/changelog.gz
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
done
desktop-file-validate "$root/usr/share/applications/$app.desktop" || fail "desktop entry"
grep -qx 'Exec=r7b52k-editor %f' "$root/usr/share/applications/$app.desktop" || fail "desktop entry does not pass the file"
grep -qx 'MimeType=application/x-r7b52k-project;' "$root/usr/share/applications/$app.desktop" || fail "desktop entry MimeType"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/usr/share/metainfo/$app.metainfo.xml" || fail "metainfo"
fi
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
  echo "lintian: no error or warning"
else
  echo "lintian: not installed, skipped"
fi

if ((failures > 0)); then
  echo "check-package: $failures problem(s) in $deb" >&2
  exit 1
fi
echo "check-package: $deb is as expected"
