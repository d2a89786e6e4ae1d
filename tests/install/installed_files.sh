# Sourced: installed_files LIBDIR MAJOR RELEASE prints installed_files.txt for that library
# directory and version, sorted, with the licence when the source tree has one.
installed_files() {
  local list
  list=$(dirname "${BASH_SOURCE[0]}")
  {
    sed -e '/^#/d' -e "s|@LIBDIR@|$1|" -e "s|@MAJOR@|$2|" -e "s|@RELEASE@|$3|" \
      "$list/installed_files.txt"
    for licence in LICENSE COPYING; do
      if [ -f "$list/../../$licence" ]; then echo "share/doc/gridsend/$licence"; fi
    done
  } | LC_ALL=C sort
}
