# quillstone --screenshot OUT LIST, with a list that cannot be loaded: nobody is there to close an
# error box, so the editor says why on stderr and ends with a non-zero exit at once, leaving no picture.
# Run as: cmake -DEDITOR=path/to/quillstone -DWORK=folder -P screenshot-of-a-broken-list.cmake

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
string(REPEAT "A" 9399 short)
file(WRITE "${WORK}/short.utfl" "${short}")
file(WRITE "${WORK}/twice.qfl" "{\"format\": \"quillstone-font-list\", \"version\": 1, \"version\": 1}")

foreach(list short.utfl twice.qfl)
  execute_process(COMMAND "${EDITOR}" --screenshot "${WORK}/shot.png" "${WORK}/${list}"
                  RESULT_VARIABLE result ERROR_VARIABLE err TIMEOUT 30)
  if(NOT result MATCHES "^[0-9]+$" OR result EQUAL 0)
    message(FATAL_ERROR "${list}: the editor did not end with an error (${result}); stderr: ${err}")
  endif()
  if(NOT err MATCHES "quillstone: error: [^\n]*${list}")
    message(FATAL_ERROR "${list}: stderr does not name the list: ${err}")
  endif()
  if(EXISTS "${WORK}/shot.png")
    message(FATAL_ERROR "${list}: a picture was saved of a list that did not load")
  endif()
endforeach()
