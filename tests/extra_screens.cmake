# The message box test once more on screens of the sizes people have, from 1024 x 768 up:
# the offscreen platform takes its screen from a configuration file.
file(GLOB LEVRADO_SCREENS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/screens/*.json)
foreach(screen ${LEVRADO_SCREENS})
  get_filename_component(size ${screen} NAME_WE)
  add_test(NAME message_boxes_on_${size} COMMAND test_message_boxes)
  set_tests_properties(message_boxes_on_${size} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${screen}")
endforeach()
