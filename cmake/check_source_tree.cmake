# cmake -DSOURCE=<source tree> -P check_source_tree.cmake
# Fails when the source tree holds what a build step wrote there: a file git ignores other
# than the developer's own (build folders, editor and tool caches), or an untracked sound
# (the synthesiser's output belongs in build/content/sounds). Run by ctest after the build.
execute_process(COMMAND git -C ${SOURCE} status --porcelain --ignored --untracked-files=all
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_QUIET)
if(NOT rc EQUAL 0)
  message("${SOURCE} is not a git checkout (or git is missing): nothing to check")
  return()
endif()
string(REPLACE "\n" ";" lines "${out}")
set(written "")
foreach(line IN LISTS lines)
  if(line MATCHES "^!! (.*)$")
    set(p "${CMAKE_MATCH_1}")
    if(NOT p MATCHES "^(build[^/]*|out)/|\\.swp$|(^|/)\\.cache/|(^|/)compile_commands\\.json$|^tests/web/node_modules/")
      list(APPEND written "${p}")
    endif()
  elseif(line MATCHES "^\\?\\? (.*)$")
    set(p "${CMAKE_MATCH_1}")
    if(p MATCHES "^content/sounds/|\\.(wav|ogg)$|(^|/)sounds\\.txt$")
      list(APPEND written "${p}")
    endif()
  endif()
endforeach()
if(written)
  list(JOIN written "\n  " shown)
  message(FATAL_ERROR "the source tree holds files a build wrote (they belong in the build folder; "
                      "remove them, e.g. a content/sounds/ left by an older build):\n  ${shown}")
endif()
message("the source tree holds nothing a build wrote")
