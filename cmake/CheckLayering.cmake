# Script mode (ROOT=<source dir>): fails when Qt is included outside platform/ and the test,
# benchmark and fuzz folders, or when a lower layer includes a higher one.
set(failures "")
file(GLOB_RECURSE files RELATIVE ${ROOT}
     ${ROOT}/app/*.cpp ${ROOT}/app/*.h ${ROOT}/model/*.cpp ${ROOT}/model/*.h
     ${ROOT}/imagelib/*.cpp ${ROOT}/imagelib/*.h ${ROOT}/player/*.cpp ${ROOT}/player/*.h
     ${ROOT}/objwnd/*.cpp ${ROOT}/objwnd/*.h ${ROOT}/assessment/*.cpp ${ROOT}/assessment/*.h
     ${ROOT}/platform/*.h ${ROOT}/res/*.h ${ROOT}/res/*.cpp)
foreach(f IN LISTS files)
  file(STRINGS ${ROOT}/${f} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    if(line MATCHES "#[ \t]*include[ \t]*<Q[A-Za-z]")
      list(APPEND failures "${f}: Qt outside the platform layer's sources: ${line}")
    endif()
    if(f MATCHES "^(model|platform|imagelib|res)/" AND line MATCHES "\"(player|objwnd|assessment|app)/")
      list(APPEND failures "${f}: includes a higher layer: ${line}")
    endif()
    if(f MATCHES "^platform/" AND line MATCHES "\"model/")
      list(APPEND failures "${f}: the platform layer includes the model: ${line}")
    endif()
    if(f MATCHES "^imagelib/" AND line MATCHES "\"(model|platform)/")
      list(APPEND failures "${f}: the image library stands alone: ${line}")
    endif()
  endforeach()
endforeach()
if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
