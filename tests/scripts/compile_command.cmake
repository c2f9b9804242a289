# Writes the command the build compiles one file with, as
# compile_commands.json gives it: its folder on the first line, then each
# argument on a line of its own.
#
#   cmake -DCOMMANDS=compile_commands.json -DFILE=/abs/source.cpp -DOUT=file -P compile_command.cmake
file(READ "${COMMANDS}" json)
string(JSON count LENGTH "${json}")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON file GET "${json}" ${i} file)
  if(file STREQUAL FILE)
    string(JSON directory GET "${json}" ${i} directory)
    string(JSON command GET "${json}" ${i} command)
    separate_arguments(arguments UNIX_COMMAND "${command}")
    list(JOIN arguments "\n" lines)
    file(WRITE "${OUT}" "${directory}\n${lines}\n")
    return()
  endif()
endforeach()
message(FATAL_ERROR "${COMMANDS} has no command for ${FILE}")
