# Installs what goes with the programs on the road from a Type 1 font to
# METAFONT and TeX: the standard configurations and the man pages (kurvo's
# rules install kurvobas.mf into share/texmf/metafont/kurvo). kurvofont finds
# the configurations in ../share/kurvo/cfg and the base file in
# ../share/texmf/metafont/kurvo beside its own folder; the build tree gets
# the same layout (build/bin, build/share), so kurvofont runs from there as
# it does installed.
set(KIT_CONFIGURATIONS ${CMAKE_SOURCE_DIR}/cfg/textext.cfg ${CMAKE_SOURCE_DIR}/cfg/cork.cfg)
install(FILES ${KIT_CONFIGURATIONS} DESTINATION ${CMAKE_INSTALL_DATADIR}/kurvo/cfg)
foreach(configuration ${KIT_CONFIGURATIONS})
  get_filename_component(configuration_name ${configuration} NAME)
  configure_file(${configuration} ${CMAKE_BINARY_DIR}/${CMAKE_INSTALL_DATADIR}/kurvo/cfg/${configuration_name} COPYONLY)
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/mf/kurvobas.mf
               ${CMAKE_BINARY_DIR}/${CMAKE_INSTALL_DATADIR}/texmf/metafont/kurvo/kurvobas.mf COPYONLY)
install(FILES
          ${CMAKE_SOURCE_DIR}/man/kurvo.1 ${CMAKE_SOURCE_DIR}/man/unclasp.1
          ${CMAKE_SOURCE_DIR}/man/glyfop.1 ${CMAKE_SOURCE_DIR}/man/tfmprepA.1
          ${CMAKE_SOURCE_DIR}/man/tfmprepG.1 ${CMAKE_SOURCE_DIR}/man/kurvofont.1
          ${CMAKE_SOURCE_DIR}/man/afmgen.1 ${CMAKE_SOURCE_DIR}/man/otfprep.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
