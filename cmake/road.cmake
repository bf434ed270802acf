# Installs what goes with the programs on the road from a Type 1 font to
# METAFONT and TeX: the kurvofont driver, the standard configurations and the
# man pages (kurvo's rules install kurvobas.mf into share/texmf/metafont/kurvo).
# kurvofont finds the configurations in ../share/kurvo/cfg and the base file
# in ../share/texmf/metafont/kurvo beside its own folder.
install(PROGRAMS ${CMAKE_SOURCE_DIR}/tools/kurvofont DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/cfg/textext.cfg ${CMAKE_SOURCE_DIR}/cfg/cork.cfg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/kurvo/cfg)
install(FILES
          ${CMAKE_SOURCE_DIR}/man/kurvo.1 ${CMAKE_SOURCE_DIR}/man/unclasp.1
          ${CMAKE_SOURCE_DIR}/man/glyfop.1 ${CMAKE_SOURCE_DIR}/man/tfmprepA.1
          ${CMAKE_SOURCE_DIR}/man/tfmprepG.1 ${CMAKE_SOURCE_DIR}/man/kurvofont.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
