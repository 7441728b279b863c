#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Only packages that are missing are installed; a machine that has them all is left alone.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build ccache pkg-config
  # test framework and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  python3-matplotlib
  # the GUI front and the graphics drivers
  qt6-base-dev libqt6opengl6-dev qt6-svg-dev libgl-dev
  zlib1g-dev
  # the texts' faces: fontconfig finds their files, HarfBuzz shapes the texts
  # and its subsetter cuts the faces the vector files embed; the DejaVu
  # faces with their oblique and italic files, so that the screen and the
  # files draw every style in the same face
  libharfbuzz-dev libfontconfig-dev fonts-dejavu-core fonts-dejavu-extra
  # faces of the scripts DejaVu has no letters for, which texts fall back to
  # as the rest of the desktop does (CJK in CFF outlines, Devanagari, Thai,
  # Bengali, Tamil), and a Lao face: the tests' texts of vowels drawn in two
  # parts
  fonts-noto-cjk fonts-lohit-deva fonts-tlwg-garuda-ttf fonts-lao fonts-lohit-beng-bengali
  fonts-lohit-taml
  # the Unicode bidirectional algorithm that orders right-to-left runs
  libfribidi-dev
  # the XML parser of the XRDML reader
  libpugixml-dev
  # window tests on a virtual display
  xvfb xauth xfonts-base libgl1-mesa-dri
  # a window manager on the virtual display, for the run of a window made anew
  openbox
  # the pointer the X server shows, read by the export's window run
  libx11-dev libxfixes-dev
  # independent oracles used only by tests
  libeigen3-dev python3 python3-gemmi python3-spglib libxy-bin python3-pandas
  python3-cctbx python3-numpy python3-scipy python3-contourpy
  ghostscript fonts-urw-base35 librsvg2-bin python3-pil python3-ezdxf poppler-utils
  libreoffice-impress-nogui libreoffice-draw-nogui qpdf mupdf-tools inkscape
  libxml2-utils fontconfig python3-fonttools
  # ICU's bidirectional algorithm, apart from ours, for the order in which
  # the exports' readers take texts back
  python3-icu
  # the reference vector files of the tests (cairo's own surfaces)
  libcairo2-dev
  # fuzzing
  clang libclang-rt-14-dev
  # the tree's one formatting style
  clang-format
)

# One question to dpkg for all the names: a machine that has them all is
# done at once.
declare -A installed=()
while IFS=$'\t' read -r name status; do
  [ "$status" = "install ok installed" ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package}\t${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
