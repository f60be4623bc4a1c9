# The host bridge: the JDK's JNI headers (the core needs no libjvm: a Java host
# hands it its VM), libcrypto for the desktop cipher, and the build settings
# the desktop host reports (version texts, the cipher key).

# Prefer Debian's default JDK when several are installed, so javac, jni.h and
# libjvm always come from the same one.
if(NOT QUIBLY_JAVA_HOME)
  if(DEFINED ENV{JAVA_HOME} AND EXISTS "$ENV{JAVA_HOME}/include/jni.h")
    set(_java_home "$ENV{JAVA_HOME}")
  elseif(EXISTS /usr/lib/jvm/default-java/include/jni.h)
    set(_java_home /usr/lib/jvm/default-java)
  endif()
  set(QUIBLY_JAVA_HOME "${_java_home}" CACHE PATH "JDK used for the JNI headers, libjvm and javac")
endif()
find_path(QUIBLY_JNI_INCLUDE_DIR jni.h HINTS ${QUIBLY_JAVA_HOME}/include REQUIRED)
find_path(QUIBLY_JNI_MD_INCLUDE_DIR jni_md.h HINTS ${QUIBLY_JAVA_HOME}/include/linux REQUIRED)
set(QUIBLY_JNI_INCLUDE_DIRS ${QUIBLY_JNI_INCLUDE_DIR} ${QUIBLY_JNI_MD_INCLUDE_DIR} CACHE INTERNAL "JNI headers")
# libjvm and javac: only the JNI test program and its test classes use them.
find_library(QUIBLY_JVM_LIBRARY jvm HINTS ${QUIBLY_JAVA_HOME}/lib/server ${QUIBLY_JAVA_HOME}/jre/lib/server REQUIRED)
find_program(QUIBLY_JAVAC javac HINTS ${QUIBLY_JAVA_HOME}/bin REQUIRED)

if(NOT TARGET PkgConfig::LIBCRYPTO)
  pkg_check_modules(LIBCRYPTO REQUIRED IMPORTED_TARGET libcrypto)
endif()

# Version texts the desktop host reports, and the 8-byte key handed to the
# host's decrypt. The key is a setting (16 hex digits), never part of the
# source; empty means "not set" (the runtime override can still give one).
set(QUIBLY_BUILD_VERSION "${PROJECT_VERSION}" CACHE STRING "Build version the desktop host reports")
set(QUIBLY_DISPLAY_VERSION "${PROJECT_VERSION}" CACHE STRING "Product display version the desktop host reports")
# The web service the app talks to when the host names none (QUIBLY_SERVICE on
# the desktop); it may carry a port. The default is the local service of
# tools/service on its default port.
set(QUIBLY_SERVICE_HOST "localhost:8443" CACHE STRING "Host (and port) of the web service")
set(QUIBLY_CIPHER_KEY_HEX "" CACHE STRING "8-byte key for enciphered project documents, as 16 hex digits")
if(NOT QUIBLY_CIPHER_KEY_HEX STREQUAL "" AND NOT QUIBLY_CIPHER_KEY_HEX MATCHES "^[0-9A-Fa-f]+$")
  message(FATAL_ERROR "QUIBLY_CIPHER_KEY_HEX must be 16 hex digits")
endif()
string(LENGTH "${QUIBLY_CIPHER_KEY_HEX}" _key_len)
if(NOT _key_len EQUAL 0 AND NOT _key_len EQUAL 16)
  message(FATAL_ERROR "QUIBLY_CIPHER_KEY_HEX must be 16 hex digits (8 bytes), got ${_key_len}")
endif()
configure_file(${CMAKE_SOURCE_DIR}/cmake/HostBuildSettings.h.in
               ${CMAKE_BINARY_DIR}/generated/host/BuildSettings.h @ONLY)

target_include_directories(quibly_core PRIVATE ${QUIBLY_JNI_INCLUDE_DIRS} ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(quibly_core PUBLIC PkgConfig::LIBCRYPTO)
