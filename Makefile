# The two everyday commands. Both install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: run test test-sanitized demo package bench deps build clean

deps:
	scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DQUORIX_BUILD_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

# Starts the program; under a headless session (no DISPLAY) it runs inside a
# private Xvfb desktop session instead. It needs none of the test toolchain:
# the tests are left out of the build until `make test` asks for them.
run:
	scripts/install-deps run
	cmake -S . -B $(BUILD) -DQUORIX_BUILD_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS) --target quorix-desktop
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then $(BUILD)/quorix-desktop; \
	else echo "No display: running inside a private Xvfb session."; \
	  echo "To end it, press Ctrl+C here, choose Quit Quorix in the tray or close the window."; \
	  QUORIX_SESSION_NETWORK=host QUORIX_SESSION_ANNOUNCE=1 scripts/with-desktop-session $(BUILD)/quorix-desktop; fi

# The whole product with nothing hosted: the fake memory service with its
# demonstration data and the program on a private profile, bus and keyring
# (scripts/demo); quitting the program stops the service. Without a display
# it runs inside a private Xvfb session, as `run` does.
demo: build
	scripts/demo $(BUILD)/quorix-desktop

# The Debian package (CPack, cmake/Packaging.cmake) in $(BUILD)/package,
# checked by lintian.
package: build
	rm -rf $(BUILD)/package
	cd $(BUILD) && cpack -G DEB -B package
	lintian --fail-on error $(BUILD)/package/quorix-desktop_*.deb

# Every suite; `make test ONLY=<label>` runs one group (unit, lint, ui, window,
# fuzz, package, sanitized).
test: build
	ctest --test-dir $(BUILD) --output-on-failure -j 2 $(if $(ONLY),-L '^$(ONLY)$$')

# The host's unit tests and the window tests in a build with the address and
# undefined-behaviour sanitizers (clang). Leak reports are off for the
# window tests: GTK and WebKit keep what they allocate until exit.
SANITIZED ?= build-sanitized
test-sanitized: deps
	cmake -S . -B $(SANITIZED) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DQUORIX_SANITIZE=ON
	cmake --build $(SANITIZED) -j $(JOBS)
	ctest --test-dir $(SANITIZED) --output-on-failure -j 2 -R '^(host_unit_tests|service_health_tests|http_client_tests|platform_linux_tests)$$'
	ASAN_OPTIONS=detect_leaks=0 ctest --test-dir $(SANITIZED) --output-on-failure -j 2 -L window

# Speed, memory and idle CPU against a minimal WebKitGTK host and Chromium
# (not a test: it prints figures; see bench/README.md). Takes about 25 min.
bench:
	BUILD=$(BUILD) bench/run

clean:
	rm -rf $(BUILD) $(SANITIZED)
