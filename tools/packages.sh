# Sourced by tools/test and tools/demo: installs with apt-get what the builds and the suites
# need, and only what is missing, so a second run costs nothing.
gs_apt_install() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What the native build and its unit suites need (acl and attr: setfacl, getfacl, setfattr
# and getfattr for the hardening suite's replaced files).
GS_BUILD_PACKAGES=(cmake ninja-build g++ googletest libgtest-dev libgmock-dev libbenchmark-dev
  locales binutils-mingw-w64-i686 gcc-mingw-w64-i686 mingw-w64-i686-dev pkg-config libzip-dev
  libexpat1-dev libisal-dev libutf8proc-dev acl attr)
# The independent readers of the interop suites, and the producers of their workbooks.
GS_READER_PACKAGES=(gnumeric python3 python3-xlrd python3-xlwt python3-dbfread python3-dbf pxlib-dev
  pkg-config libdbd-xbase-perl libreoffice-calc-nogui libreoffice-base-drivers python3-openpyxl
  python3-xlsxwriter)
# Installing and packaging: the pkg-config host and its make, dpkg-shlibdeps for the Debian
# packages' dependencies, lintian to check them, man -w for the manual page, the Win32 zip
# and its listing.
GS_SHIP_PACKAGES=(pkg-config make dpkg-dev man-db zip unzip lintian)
# The fuzz targets: clang with its libFuzzer and sanitizer runtimes.
GS_FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# The 32-bit Windows build and Wine to run it.
GS_WIN32_PACKAGES=(g++-mingw-w64-i686 binutils-mingw-w64-i686 wine wine32:i386 xvfb xauth)

# Wine's 32-bit half needs the i386 architecture.
gs_enable_i386() {
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
    apt-get update -qq
  fi
}

# Locales the suites read real vocabularies from; generated into the system's locale archive.
gs_make_locales() {
  local l
  for l in en_US en_GB de_DE sv_SE; do
    if ! locale -a 2>/dev/null | grep -qix "${l}.utf8"; then
      localedef -i "$l" -f UTF-8 "${l}.UTF-8" >/dev/null 2>&1 || echo "warning: localedef $l failed"
    fi
  done
}

# SheetJS, the one reader of dBase II here, from npm into the build folder. Node.js comes from
# Debian unless the machine already has a node with npm (which may be packaged otherwise).
gs_npm_readers() {
  local dir=$1
  command -v npm >/dev/null 2>&1 || gs_apt_install nodejs npm
  if [ ! -f "$dir/node_modules/xlsx/package.json" ]; then
    mkdir -p "$dir"
    (cd "$dir" && npm install --silent --no-audit --no-fund xlsx@0.18.5 >/dev/null)
  fi
}
