# The Debian package built by CPack: alphacalc_VERSION_ARCH.deb in the build folder. The libraries
# it links come as dependencies from dpkg-shlibdeps; what the program loads by name at run time
# (the Japanese fonts that fontconfig substitutes, Qt's own translations) is named here.
set(ALPHACALC_MAINTAINER "alphacalc developers <alphacalc@users.noreply.github.com>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME alphacalc)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT ${ALPHACALC_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ALPHACALC_MAINTAINER})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, fonts-ipafont-mincho, qt6-translations-l10n")
# Any BLAS serves the semidefinite solver under the greatest lower bound; OpenBLAS's single-threaded
# build makes it about three times as fast as the reference BLAS without threads of its own.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libopenblas0-serial")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Cronbach's alpha from a covariance matrix or raw item scores")
# The summary above is the description's first line; CPack puts it there.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "alphacalc computes Cronbach's alpha, the reliability of a questionnaire or test
scale, from a covariance-matrix file or from raw item scores typed or imported
into a worksheet, and writes the statistics to a plain-text report. Its windows
and reports are in Japanese.
.
The package holds the desktop program alphacalc and alphacalc-cli, a command-line
front end that writes the same reports for batch work.")
include(CPack)
