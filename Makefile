# Set-up, build, run and test on Debian 12. Everything the build needs is installed here.
BUILD ?= build
# What building and running Posvia needs; libxkbcommon-dev lets Qt's CMake files find XKB.
RUN_PACKAGES := cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libxkbcommon-dev libhangul-dev \
	fonts-noto-cjk fonts-liberation2 fontconfig
TEST_PACKAGES := libgtest-dev libgmock-dev clang-format xvfb
BENCH_PACKAGES := libbenchmark-dev xvfb ripgrep hyperfine
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps deps-run deps-test deps-bench configure configure-tests build build-tests \
	run test bench clean

all: build

# Installs the packages named in $(1) that are missing.
define install
	@missing=$$(for p in $(1); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null \
		| grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
		echo "Installing:" $$missing; \
		$(SUDO) apt-get update -qq && \
		DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi
endef

deps:
	$(call install,$(RUN_PACKAGES) $(TEST_PACKAGES) $(BENCH_PACKAGES))
deps-run:
	$(call install,$(RUN_PACKAGES))
deps-test:
	$(call install,$(RUN_PACKAGES) $(TEST_PACKAGES))
deps-bench:
	$(call install,$(RUN_PACKAGES) $(BENCH_PACKAGES))

$(BUILD)/build.ninja: | deps-run
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: $(BUILD)/build.ninja

# The tests join a build configured without them once their packages are there.
configure-tests: deps-test configure
	@grep -q '^POSVIA_TESTS:BOOL=ON' $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DPOSVIA_TESTS=ON

build: deps-run configure
	cmake --build $(BUILD)

build-tests: configure-tests
	cmake --build $(BUILD)

run: build
	$(BUILD)/posvia

test: build-tests
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$$(nproc)

bench: deps-bench build
	bench/run-all.sh $(BUILD)

clean:
	rm -rf $(BUILD)
