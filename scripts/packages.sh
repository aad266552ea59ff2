# Debian packages the project needs; sourced by the other scripts.
BUILD_PACKAGES="g++ cmake make pkg-config libncurses-dev libtelnet-dev"
RUN_PACKAGES="libtelnet2 lrzsz zip unzip jlha-utils arj"
TEST_PACKAGES="libgtest-dev googletest python3 python3-pytest python3-pexpect python3-pyte man-db nodejs"
PACKAGE_PACKAGES="dpkg-dev fakeroot file lintian"
# npm packages for the tests (run-tests.sh installs them under the build directory;
# npm itself comes from Debian's npm when no npm is on PATH).
NPM_PACKAGES="zmodem.js@0.1.10"
# strace injects the faults of the fault-injection e2e suite; faketime moves
# the door's clock through a long chat.
TEST_PACKAGES="$TEST_PACKAGES strace faketime"
# systemd-socket-activate runs the board of one door as systemd would.
TEST_PACKAGES="$TEST_PACKAGES systemd"
# clang-format keeps the sources in the one layout .clang-format describes.
TEST_PACKAGES="$TEST_PACKAGES clang-format"
