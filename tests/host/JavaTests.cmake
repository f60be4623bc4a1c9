# The Java test host: compiled by the build into the build folder, loaded by
# the JNI tests in an in-process VM (the one program that links libjvm).
if(TARGET host_tests)
  file(GLOB_RECURSE _java_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/java/*.java)
  set(_java_classes ${CMAKE_BINARY_DIR}/tests/host/classes)
  add_custom_command(
    OUTPUT ${_java_classes}/compiled.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${_java_classes}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_java_classes}
    COMMAND ${QUIBLY_JAVAC} -encoding UTF-8 -Xlint:none -d ${_java_classes} ${_java_sources}
    COMMAND ${CMAKE_COMMAND} -E touch ${_java_classes}/compiled.stamp
    DEPENDS ${_java_sources}
    COMMENT "Compiling the Java test host")
  add_custom_target(host_java_classes DEPENDS ${_java_classes}/compiled.stamp)
  add_dependencies(host_tests host_java_classes)
  target_include_directories(host_tests PRIVATE ${QUIBLY_JNI_INCLUDE_DIRS})
  target_link_libraries(host_tests PRIVATE ${QUIBLY_JVM_LIBRARY})
  target_compile_definitions(host_tests PRIVATE QUIBLY_JAVA_CLASSES="${_java_classes}")
endif()
