# Installs what goes with the programs on the road from a Type 1 font to
# METAFONT and TeX: the kurvofont driver, the METAFONT base file kurvobas.mf,
# the standard configurations and the man pages. kurvofont finds the base
# file and the configurations in ../share/kurvo beside its own folder.
install(PROGRAMS ${CMAKE_SOURCE_DIR}/tools/kurvofont DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/mf/kurvobas.mf DESTINATION ${CMAKE_INSTALL_DATADIR}/kurvo)
install(FILES ${CMAKE_SOURCE_DIR}/cfg/textext.cfg ${CMAKE_SOURCE_DIR}/cfg/cork.cfg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/kurvo/cfg)
install(FILES
          ${CMAKE_SOURCE_DIR}/man/kurvo.1 ${CMAKE_SOURCE_DIR}/man/unclasp.1
          ${CMAKE_SOURCE_DIR}/man/glyfop.1 ${CMAKE_SOURCE_DIR}/man/tfmprepA.1
          ${CMAKE_SOURCE_DIR}/man/tfmprepG.1 ${CMAKE_SOURCE_DIR}/man/kurvofont.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
