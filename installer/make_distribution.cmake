# Fills the demo distribution directory DIR; run by the build with -P.
#   DIR      the directory to fill (made anew)
#   PICTURE  the compiled opening picture inst_01.pic
#   FONTS    the directory of the generated .Chr fonts and HERSHEY.TXT
#   KARVELO  the Karvelo program
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})

file(COPY_FILE ${PICTURE} ${DIR}/inst_01.pic)
foreach(font Litt Tscr Sans)
  file(COPY_FILE ${FONTS}/${font}.Chr ${DIR}/${font}.Chr)
endforeach()
file(COPY_FILE ${FONTS}/HERSHEY.TXT ${DIR}/HERSHEY.TXT)
file(COPY_FILE ${KARVELO} ${DIR}/Karvelo.exe)
# A program: executable wherever the distribution is copied or installed.
file(CHMOD ${DIR}/Karvelo.exe PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
  GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(WRITE ${DIR}/EgaVga.Bgi
  "Graphics driver marker of the KVALIKS demo distribution.\n"
  "The graphics layer only looks for this file; its contents are not read.\n")

# Placeholders: name, then what the file stands for.
set(placeholders
  "Tvorek.exe" "a program of the package (the test editor)"
  "Pultor.exe" "the teacher's integrated environment"
  "Dozorn.exe" "a program of the package"
  "Klyuchar.exe" "the password tool"
  "Sprav.exe" "a program of the package"
  "Tvorek.ddd" "a data file of Tvorek.exe"
  "Pultor.ddd" "a data file of Pultor.exe"
  "Dozorn.ddd" "a data file of Dozorn.exe"
  "Doz_01.pic" "a picture of Dozorn.exe"
  "Doz_02.pic" "a picture of Dozorn.exe"
  "Doz_03.pic" "a picture of Dozorn.exe"
  "Doz_04.pic" "a picture of Dozorn.exe"
  "Ekran.pic" "a screen picture of the package"
  "Vnutrek.exe" "a program of the package in the user's directory"
  "Prohod.exe" "the testing program that pupils run, which writes prohod.out"
  "Prohod.sps" "a data file of Prohod.exe"
  "klyuchar.$$$" "the data file of the password tool")
foreach(n 1 2 3 4)
  foreach(ext frm tst res ini)
    list(APPEND placeholders "Primer${n}.${ext}" "a file (.${ext}) of example test ${n}")
  endforeach()
endforeach()

list(LENGTH placeholders count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET placeholders ${i} name)
  list(GET placeholders ${j} what)
  file(WRITE ${DIR}/${name}
    "KVALIKS demo distribution: placeholder for ${name}, ${what}.\n"
    "The real file belongs to the package and is not part of this rebuild;\n"
    "the installer only copies it.\n")
endforeach()
file(WRITE ${DIR}/.complete "")
