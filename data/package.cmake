# The Debian package, made with `cpack -G DEB` in a build folder: reelvane_<version>_<arch>.deb,
# installing into /usr. Its dependencies are the libraries the program links (found by
# dpkg-shlibdeps, from the dpkg-dev package) and what it loads at run time, which no linker
# sees: the GStreamer plugins that read and decode the videos, the fonts of the classic look,
# and Qt's Wayland platform.
set(CPACK_PACKAGE_NAME reelvane)
set(CPACK_PACKAGE_VENDOR "Corvath Software")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop video launcher for AVI and QuickTime files")
set(CPACK_PACKAGE_DESCRIPTION
  "Browse volumes and folders for AVI and MOV files and play one inside the main window or\n\
full screen: stop, resume, rewind, single frames both ways, reverse play and a position\n\
slider. Ten favourite slots are kept per user, and the frame on screen can be saved as a BMP\n\
file.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://reelvane.example.org")
set(CPACK_PACKAGE_CONTACT "Corvath Software <packages@reelvane.example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-libav, fonts-liberation, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils")

include(CPack)
