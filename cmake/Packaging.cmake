# The Debian package (tools/make-deb.sh builds it). The media libraries, SDL2 and Qt's
# platform plugins are loaded at run time, where dpkg-shlibdeps cannot see them, so they are
# named here; the linked libraries (Qt, pugixml, the C++ runtime) are found by shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mkvconverter)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Brevolt)
set(CPACK_PACKAGE_CONTACT "Brevolt <support@brevolt.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Converter for Matroska (MKV) video files")
set(CPACK_PACKAGE_DESCRIPTION
    "Converts MKV files to MP4, MKV, AVI, WMV, MOV, WebM, FLV, 3GP, VCD, SVCD and DVD and to \
profiles for phones and tablets, all files at once, with trimming, cropping, a text watermark \
and a preview. Includes the desktop window mkvconverter and the headless converter \
mkvconverter-cli.")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libavcodec59, libavformat59, libavutil57, libswscale6, libswresample4, libavfilter8, libsdl2-2.0-0, qt6-qpa-plugins, libqt6widgets6, libpugixml1v5, libass9, fonts-noto-cjk")
# Qt's own dialog texts in Chinese; the window works without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
include(CPack)
