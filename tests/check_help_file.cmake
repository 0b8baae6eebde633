# cmake -DMAKE_HELP=<tool> -DTOPICS=<data/help> -DCOMMITTED=<data/KORVANE.HLX> -DWORK=<scratch dir>
#       -P check_help_file.cmake
#
# 1. The committed help file is byte for byte what make_help builds from the readable topics.
# 2. make_help refuses topics that would not show properly or would not fit their place: each
#    case below spoils one topic of a copy of the sources and expects the tool to fail, with a
#    message naming the topic's file.

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

execute_process(COMMAND ${MAKE_HELP} ${TOPICS} ${WORK}/KORVANE.HLX RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "make_help failed on the committed topics: ${errors}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/KORVANE.HLX ${COMMITTED} RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "data/KORVANE.HLX is out of date: rebuild it with make_help data/help data/KORVANE.HLX")
endif()

# A page of 27 lines, each starting with a space (the most a page holds), and a line filling
# columns 2 to 79.
set(full_page "TITLE")
foreach(i RANGE 2 27)
  string(APPEND full_page "\n line ${i}")
endforeach()
string(REPEAT "x" 78 x78)
set(long_text "TITLE")
foreach(i RANGE 1 8)
  string(APPEND long_text "\n ${x78}")
endforeach()

# Each case: name, the topic file it replaces, its new text.
set(cases
  "too_long_for_its_place|4-editor.txt|${long_text}"
  "own_terminator|1-introduction.txt|TITLE\n a back\\slash"
  "line_longer_than_its_row|6-about-halverne.txt|TITLE\n ${x78} x"
  "first_line_longer_than_its_row|6-about-halverne.txt|${x78} x"
  "more_lines_than_rows|6-about-halverne.txt|${full_page}\n one more"
  "text_in_column_1|6-about-halverne.txt|TITLE\nno leading space"
  "text_in_column_80|6-about-halverne.txt|TITLE\n ${x78}x"
  "text_beside_the_page_bar|6-about-halverne.txt|${full_page}                                  x"
  "not_ascii|6-about-halverne.txt|TITLE\n café"
  "tab|6-about-halverne.txt|TITLE\n\tindented"
  "lone_cr|6-about-halverne.txt|TITLE\r second"
)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 topic)
  list(GET parts 2 text)
  set(dir ${WORK}/${name})
  file(COPY ${TOPICS}/ DESTINATION ${dir})
  file(WRITE ${dir}/${topic} "${text}\n")
  execute_process(COMMAND ${MAKE_HELP} ${dir} ${dir}/KORVANE.HLX RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(status EQUAL 0)
    message(FATAL_ERROR "make_help accepted a topic it should refuse: ${name}")
  endif()
  string(FIND "${errors}" "${topic}" named)
  if(named EQUAL -1)
    message(FATAL_ERROR "make_help refused ${name} without naming ${topic}: ${errors}")
  endif()
endforeach()

# A page that is exactly full is accepted: 27 rows, text up to column 79, and on the last row
# up to column 40.
set(dir ${WORK}/full_page_accepted)
file(COPY ${TOPICS}/ DESTINATION ${dir})
string(REPEAT "x" 38 beside_bar)
set(text "${x78}")
foreach(i RANGE 3 27)
  string(APPEND text "\n ${x78}")
endforeach()
string(APPEND text "\n  ${beside_bar}")
file(WRITE ${dir}/6-about-halverne.txt "${text}\n")
execute_process(COMMAND ${MAKE_HELP} ${dir} ${dir}/KORVANE.HLX RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "make_help refused a page that fits: ${errors}")
endif()
