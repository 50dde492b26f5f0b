#!/usr/bin/env bash
# The Debian package as a teacher's machine gets it: built by CPack from this build, unpacked into
# a fresh root, checked by lintian, the desktop and AppStream validators and the MIME database,
# and the unpacked programs run from there find every file they ship.
#   check_package.sh BUILD_DIR
set -euo pipefail
B=$(realpath "$1")
T=$(mktemp -d /tmp/pyt-package.XXXXXX)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
unset PYTALNIK_BIN_DIR  # the installed programs must find their files by themselves

cpack -G DEB --config "$B/CPackConfig.cmake" -B "$T/out" > "$T/cpack.log" 2>&1 || { cat "$T/cpack.log"; fail "cpack"; }
deb=$(ls "$T"/out/pytalnik_*_amd64.deb)
R=$T/root
dpkg-deb -x "$deb" "$R"

# Where everything lands.
for f in usr/bin/pytalnik usr/bin/pytalnik-cli \
         usr/share/pytalnik/SCHEMAT.RAW usr/share/pytalnik/TYPY.RAW usr/share/pytalnik/Poziomy.txt \
         usr/share/pytalnik/Standardy.txt "usr/share/pytalnik/Przykład.FBK" usr/share/pytalnik/dane/Czytaj.txt \
         usr/share/pytalnik/help/index.html \
         usr/share/applications/pl.quelvorn.Pytalnik.desktop usr/share/metainfo/pl.quelvorn.Pytalnik.metainfo.xml \
         usr/share/mime/packages/pytalnik.xml usr/share/icons/hicolor/scalable/apps/pytalnik.svg \
         usr/share/icons/hicolor/48x48/apps/pytalnik.png usr/share/man/man1/pytalnik-cli.1.gz \
         usr/share/man/man1/pytalnik.1.gz usr/share/doc/pytalnik/copyright; do
  [ -e "$R/$f" ] || fail "missing in the package: /$f"
done
version=$(dpkg-deb -f "$deb" Version)
[ "$version" = "$("$R/usr/bin/pytalnik-cli" --version 2>/dev/null | awk '{print $2}')" ] || fail "package version $version differs from the program's"
for dep in firebird3.0-server-core firebird3.0-utils hunspell-pl libqt6widgets6 libfbclient2; do
  dpkg-deb -f "$deb" Depends | grep -q "$dep" || fail "Depends lacks $dep"
done

# The consumers' own checks.
lintian --tag-display-limit 0 "$deb" > "$T/lintian.log" 2>&1 || true
if grep -q '^E:' "$T/lintian.log"; then cat "$T/lintian.log"; fail "lintian errors"; fi
desktop-file-validate "$R/usr/share/applications/pl.quelvorn.Pytalnik.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$R/usr/share/metainfo/pl.quelvorn.Pytalnik.metainfo.xml" > "$T/as.log" 2>&1 \
  || { cat "$T/as.log"; fail "AppStream metadata"; }
for m in pytalnik pytalnik-cli; do
  w=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$R/usr/share/man/man1/$m.1.gz" 2>&1 >/dev/null)
  [ -z "$w" ] || fail "man page $m: $w"
done

# The installed command line finds the shipped types and schemas; the bank it makes is of the new
# MIME type once the MIME database of the root knows it, by name and by content.
"$R/usr/bin/pytalnik-cli" new "$T/Nowa.FDB" > "$T/new.log" 2>&1 || { cat "$T/new.log"; fail "installed pytalnik-cli new"; }
update-mime-database "$R/usr/share/mime"
cp "$T/Nowa.FDB" "$T/nowa-bez-rozszerzenia"
for f in Nowa.FDB nowa-bez-rozszerzenia; do
  type=$(XDG_DATA_DIRS="$R/usr/share:/usr/share" xdg-mime query filetype "$T/$f")
  [ "$type" = application/x-pytalnik-bank ] || fail "xdg-mime says $type for $f"
done

# The installed desktop program starts for a new user: the sample bank comes from the data folder.
H=$T/home
mkdir -p "$H/run" && chmod 700 "$H/run"
HOME=$H XDG_CONFIG_HOME=$H/.config XDG_RUNTIME_DIR=$H/run QT_QPA_PLATFORM=offscreen PYTALNIK_QUIT_AFTER_SHOW=1 \
  timeout -s KILL 120 "$R/usr/bin/pytalnik" > "$T/run.log" 2>&1 || { cat "$T/run.log"; fail "installed pytalnik"; }
[ -f "$H/Documents/PytalnikMini4/Przykład/Przykład.FDB" ] || fail "the sample bank was not restored from the data folder"
echo "package $(basename "$deb") checked"
