#!/usr/bin/env bash
# Installs, as root on Debian 12, whatever of the build and test packages is missing.
set -euo pipefail
PKGS=(build-essential cmake ninja-build pkg-config firebird-dev libfbclient2
      firebird3.0-server-core firebird3.0-utils firebird3.0-server
      qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-qpa-plugins qt6-translations-l10n libgl-dev
      fonts-dejavu-core
      libhunspell-dev hunspell-pl pxlib-dev xvfb xauth imagemagick libreoffice-writer-nogui libreoffice-calc-nogui
      poppler-utils fonts-liberation2
      groff-base lintian desktop-file-utils appstream shared-mime-info xdg-utils libfile-mimeinfo-perl)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
