# Set-up, build, run and test on Debian 12. Everything the build needs is installed here.
BUILD ?= build
# What building and running Posvia needs; libxkbcommon-dev lets Qt's CMake files find XKB,
# qt6-wayland serves a Wayland session and qt6-translations-l10n gives Qt's own widgets the
# user's language. scdoc builds the manual pages, rsvg-convert (librsvg2-bin) the icons.
RUN_PACKAGES := cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libxkbcommon-dev libhangul-dev libarchive-dev \
	qt6-wayland qt6-translations-l10n fonts-noto-cjk fonts-liberation2 fontconfig \
	scdoc librsvg2-bin
# The desktop files, manual pages and completion are checked with their own tools; openbox and
# xdotool try the program under Xvfb with a window manager, as its user meets it.
TEST_PACKAGES := libgtest-dev libgmock-dev clang-format xvfb appstream desktop-file-utils \
	bash-completion man-db openbox xdotool
# Building and checking the Debian package.
DEB_PACKAGES := debhelper dpkg-dev lintian
BENCH_PACKAGES := libbenchmark-dev xvfb ripgrep hyperfine time
# The checking builds: clang and its run-time for the fuzz targets, time for the benchmarks.
CHECK_PACKAGES := clang libclang-rt-14-dev time
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# The checking builds of CI, each in its own folder.
RELEASE_BUILD ?= build-release
SANITIZE_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
DEB_BUILD ?= build-deb
export ASAN_OPTIONS ?= detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS ?= print_stacktrace=1:halt_on_error=1

.PHONY: all deps deps-run deps-test deps-bench deps-deb configure configure-tests build \
	build-tests run test bench clean release sanitize fuzz deb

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
	$(call install,$(RUN_PACKAGES) $(TEST_PACKAGES) $(BENCH_PACKAGES) $(CHECK_PACKAGES) \
		$(DEB_PACKAGES))
deps-run:
	$(call install,$(RUN_PACKAGES))
deps-test:
	$(call install,$(RUN_PACKAGES) $(TEST_PACKAGES))
deps-bench:
	$(call install,$(RUN_PACKAGES) $(BENCH_PACKAGES))
deps-deb:
	$(call install,$(RUN_PACKAGES) $(DEB_PACKAGES))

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

# Optimised as shipped: compiles warning-free and passes the same tests.
release: deps
	cmake -S . -B $(RELEASE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DPOSVIA_TESTS=ON
	cmake --build $(RELEASE_BUILD)
	cd $(RELEASE_BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$$(nproc)

# Every test with AddressSanitizer and UndefinedBehaviorSanitizer; any report fails it.
sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOSVIA_TESTS=ON \
		-DPOSVIA_SANITIZE=address,undefined
	cmake --build $(SANITIZE_BUILD)
	cd $(SANITIZE_BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$$(nproc)

# The libFuzzer targets for FUZZ_SECONDS each, all at once.
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_CXX_COMPILER=clang++ -DPOSVIA_FUZZ=ON \
		-DPOSVIA_SANITIZE=fuzzer-no-link,address,undefined
	cmake --build $(FUZZ_BUILD) --target fuzz
	scripts/run-fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The Debian package, built by debhelper with Debian's hardening flags, into $(DEB_BUILD)/.
deb: deps-deb
	dpkg-checkbuilddeps
	debian/rules clean
	POSVIA_DEB_DIR=$(CURDIR)/$(DEB_BUILD) \
		DEB_BUILD_OPTIONS="parallel=$${CMAKE_BUILD_PARALLEL_LEVEL:-$$(nproc)} $${DEB_BUILD_OPTIONS:-}" \
		debian/rules binary
	@ls $(DEB_BUILD)/*.deb

clean:
	rm -rf $(BUILD) $(RELEASE_BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(DEB_BUILD)
