# Every dependency comes from Debian's packages (tools/debian-packages.txt).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
# The device database (libsqlite3-dev).
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
# ZIP archives: minizip's reader (and, in the tests, its writer) on zlib
# (libminizip-dev, zlib1g-dev).
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
# HTTP and HTTPS transfers (libcurl4-openssl-dev).
pkg_check_modules(LIBCURL REQUIRED IMPORTED_TARGET libcurl)
# Graphics: software rendering, picture decoding and text.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
# SDL2 for the window front-end, SDL2_mixer for its audio backend.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
# The physics world: Box2D 2.4 (libbox2d-dev).
find_package(box2d REQUIRED)
# RapidJSON is header-only; included by .cpp files only.
find_path(RAPIDJSON_INCLUDE_DIR rapidjson/document.h REQUIRED)
