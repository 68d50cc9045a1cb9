# The two everyday commands. Both install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: run test demo deps build clean

deps:
	scripts/install-deps

build: deps
	cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)

# Starts the program; under a headless session (no DISPLAY) it runs inside a
# private Xvfb desktop session instead.
run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then $(BUILD)/quorix-desktop; \
	else echo "No display: running inside a private Xvfb session"; \
	  QUORIX_SESSION_NETWORK=host scripts/with-desktop-session $(BUILD)/quorix-desktop; fi

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j 2

clean:
	rm -rf $(BUILD)
