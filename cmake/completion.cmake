# Makes the bash completion of a program from the options of its manual page's scdoc source, at
# the build, so that it offers what the page lists (and the page what --help lists):
#   cmake -DPAGE=doc/orolift-tiles.1.scd -DPROGRAM=orolift-tiles -DOUT=orolift-tiles -P completion.cmake
# An option's value is completed by its placeholder: a folder (DIR, FOLDER) by folder names,
# a file (FILE, PROGRAM, DATA, SOURCE or a name with a dot, such as SOURCE.LWM) by file names,
# a choice (*near*|*bilinear*) by its words, any other (N, HEIGHT) not at all. The operands of
# the synopsis, when it has any beside the options' values, are completed by file names.
cmake_minimum_required(VERSION 3.20)
file(READ ${PAGE} text)
# Lines as a list: the list's own characters out of the way first.
string(REPLACE ";" "<semicolon>" text "${text}")
string(REPLACE "[" "<open>" text "${text}")
string(REPLACE "]" "<close>" text "${text}")
string(REPLACE "\n" ";" lines "${text}")

set(section "")
set(synopsis "")
set(options "")
set(cases "")
foreach(line IN LISTS lines)
  if(line MATCHES "^# (.*)$")
    set(section "${CMAKE_MATCH_1}")
    continue()
  endif()
  string(REPLACE "\\" "" line "${line}")
  if(section STREQUAL "SYNOPSIS")
    string(APPEND synopsis " ${line}")
  elseif(section STREQUAL "OPTIONS" AND line MATCHES "^\\*-")
    string(REGEX MATCHALL "\\*-[-A-Za-z0-9]+\\*" names "${line}")
    string(REPLACE "*" "" names "${names}")
    list(APPEND options ${names})
    # The value: what follows the last name on the line.
    string(REGEX REPLACE "^.*\\*-[-A-Za-z0-9]+\\*" "" value "${line}")
    string(STRIP "${value}" value)
    if(value STREQUAL "")
      continue()  # a flag
    endif()
    string(REPLACE ";" "|" pattern "${names}")
    if(value MATCHES "\\|")
      string(REGEX MATCHALL "\\*[^*]+\\*" words "${value}")
      string(REPLACE "*" "" words "${words}")
      string(REPLACE ";" " " words "${words}")
      string(APPEND cases "    ${pattern}) mapfile -t COMPREPLY < <(compgen -W '${words}' -- \"$cur\"); return ;;\n")
    else()
      string(REGEX REPLACE "[_*.]+$" "" placeholder "${value}")
      string(REGEX REPLACE "^_" "" placeholder "${placeholder}")
      if(placeholder MATCHES "^(DIR|FOLDER)$")
        string(APPEND cases "    ${pattern}) mapfile -t COMPREPLY < <(compgen -d -- \"$cur\"); return ;;\n")
      elseif(placeholder MATCHES "^(FILE|PROGRAM|DATA|SOURCE)$" OR placeholder MATCHES "\\.")
        string(APPEND cases "    ${pattern}) mapfile -t COMPREPLY < <(compgen -f -- \"$cur\"); return ;;\n")
      else()
        string(APPEND cases "    ${pattern}) return ;;\n")
      endif()
    endif()
  endif()
endforeach()
if(NOT options)
  message(FATAL_ERROR "${PAGE}: no options in its section OPTIONS")
endif()
list(REMOVE_DUPLICATES options)
string(REPLACE ";" " " words "${options}")

# Operands: what the synopsis underlines beside the options' values and _OPTIONS_.
string(REGEX REPLACE "\\*-[-A-Za-z0-9]+\\* +_[^_]+_" "" operands "${synopsis}")
string(REPLACE "_OPTIONS_" "" operands "${operands}")
set(operand_files OFF)
if(operands MATCHES "_[A-Za-z][A-Za-z.]*_")
  set(operand_files ON)
endif()

string(MAKE_C_IDENTIFIER "_${PROGRAM}" function)
set(script "# bash completion of ${PROGRAM}, made by the build from the options of its manual page.\n")
string(APPEND script "${function}() {\n")
string(APPEND script [=[
  local cur=${COMP_WORDS[COMP_CWORD]} prev=
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  # --option=value comes as the words --option, = and value.
  if [[ $cur == = ]]; then
    cur=
  elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  fi
  COMPREPLY=()
]=])
if(cases)
  string(APPEND script "  case $prev in\n${cases}  esac\n")
endif()
if(operand_files)
  string(APPEND script "  if [[ $cur == -* ]]; then\n")
  string(APPEND script "    mapfile -t COMPREPLY < <(compgen -W '${words}' -- \"$cur\")\n")
  string(APPEND script "  else\n")
  string(APPEND script "    mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n")
  string(APPEND script "  fi\n")
else()
  string(APPEND script "  mapfile -t COMPREPLY < <(compgen -W '${words}' -- \"$cur\")\n")
endif()
string(APPEND script "}\n")
string(APPEND script "complete -o filenames -F ${function} ${PROGRAM}\n")
file(WRITE ${OUT} "${script}")
