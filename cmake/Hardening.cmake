# Debian's hardening flags, as `DEB_BUILD_MAINT_OPTIONS=hardening=+all
# dpkg-buildflags` gives them, for every build: make run, make test and the
# package all make the same program, and lintian and hardening-check look for
# them in it. Written out rather than asked of dpkg-buildflags, which is not
# there when only what the program needs is installed.

# PIE, with -pie at the link too (the compiler's default is not relied on).
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
add_link_options(LINKER:-z,relro LINKER:-z,now)

# The checked string and memory calls need optimisation: they are on in every
# build type but Debug (the default is RelWithDebInfo), which would only warn
# in every file. The sanitizers check those calls themselves, and the checked
# variants hide them from the address sanitizer, so sanitized and fuzz builds
# go without. -U first: some compilers define it already, and a second -D
# would warn.
if(NOT QUORIX_SANITIZE AND NOT QUORIX_FUZZ)
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE> $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
endif()
