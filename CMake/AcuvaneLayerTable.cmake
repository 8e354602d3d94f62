# The project's layers, lowest first (AcuvaneLayers.cmake reads this table). The host's libraries
# know nothing of the module; the module's core knows nothing of widgets; nothing below the
# programs links them.
#
#             layer         folders                            depends on
acuvane_layer(Common        FOLDERS HostInterface/Common)
acuvane_layer(Display       FOLDERS HostInterface/Display)
acuvane_layer(TclWrapping   FOLDERS HostInterface/TclWrapping  DEPENDS Common)
# Test depends: the phantom's volumes are the series the storage tests read.
acuvane_layer(SCNX          FOLDERS HostInterface/SCNX         DEPENDS TclWrapping Common
  TEST_DEPENDS PhantomVolumes)
acuvane_layer(KWWidgets     FOLDERS HostInterface/KWWidgets    DEPENDS TclWrapping Common)
# Test depends: the received series is loaded as the host loads any folder.
acuvane_layer(DICOMNetwork  FOLDERS HostInterface/DICOMNetwork DEPENDS SCNX Common
  TEST_DEPENDS Lumora)
acuvane_layer(Lumora        FOLDERS HostInterface/Lumora       DEPENDS KWWidgets SCNX Display
  DICOMNetwork)
acuvane_layer(ModuleCore    FOLDERS Modules/AcuvaneModule/Core Modules/AcuvaneModule/Tracking
  Modules/AcuvaneModule/Report
  DEPENDS SCNX Display)
acuvane_layer(ModuleGUI     FOLDERS Modules/AcuvaneModule      DEPENDS ModuleCore Lumora Display
  TEST_DEPENDS Phantom)
# The phantom's volumes need nothing of ours; the generator writes its sample files through the
# module's core.
acuvane_layer(PhantomVolumes FOLDERS Applications/Phantom/Volumes)
acuvane_layer(Phantom       FOLDERS Applications/Phantom       DEPENDS ModuleCore PhantomVolumes)
acuvane_layer(Applications  FOLDERS Applications Benchmarks Fuzzing Examples Packaging
  DEPENDS ModuleGUI Phantom)
