# Sourced with $tree set to a configured build tree: its settings for the install and package
# scripts. cache NAME reads one entry of its CMakeCache.txt.
cache() { sed -n "s/^$1:[A-Z]*=//p" "$tree/CMakeCache.txt"; }
prefix=$(cache CMAKE_INSTALL_PREFIX)
libdir=$(cache CMAKE_INSTALL_LIBDIR)
version=$(cache CMAKE_PROJECT_VERSION)
release=${version%.*}  # 1.0.0
major=${version%%.*}   # 1, the SONAME version
