# Front door of the build. `make run` installs what building and running need, builds the two
# programs alone (no tests) and starts the assessment program on the demo roster; `make test`
# installs every tool the tests use, builds, and runs every test in a plain build and in one
# with AddressSanitizer and UndefinedBehaviorSanitizer, and builds the Windows workstation
# layer with the mingw-w64 cross compiler. The builds are the presets of CMakePresets.json
# (Ninja, warnings as errors in the test builds); the other targets expect the packages in place
# (`make deps` installs them).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
# The program folder `make run` installs into and starts from: its roster and its results live
# there, outside the build folders, so `make clean` leaves them alone.
RUN ?= run
# The build of `make run`: the preset "run", the two programs and the sound module only.
RUN_BUILD ?= build-run
RUN_TARGETS = ZORQPairEval zorq-results zorq_sound zorq_example_roster
ASAN_BUILD ?= build-asan
CMAKE_ARGS ?=

.PHONY: all deps deps-run build run test test-plain asan windows-layer windows windows-e2e test-windows bench clean

all: build

# Every package of the builds and the tests; deps-run those that building and running need.
deps:
	@bash scripts/install-deps.sh test

deps-run:
	@bash scripts/install-deps.sh run

build:
	cmake --preset plain -B $(BUILD) $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)

# Installs the program into $(RUN)/, lays the demo roster there unless a roster is there, and
# starts it from there.
run: deps-run
	cmake --preset run -B $(RUN_BUILD) $(CMAKE_ARGS)
	cmake --build $(RUN_BUILD) -j $(JOBS) --target $(RUN_TARGETS)
	cmake --install $(RUN_BUILD) --prefix $(RUN)
	@bash tools/demo-roster.sh $(RUN)
	@mkdir -p $(RUN)/Output
	$(RUN)/ZORQPairEval

test-plain: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

asan:
	cmake --preset sanitizer -B $(ASAN_BUILD) $(CMAKE_ARGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# The libraries that need no Qt (the core, the cipher, the file operations and the Windows
# workstation layer), built against the real windows.h and linked whole into one DLL with the
# resource script, so that every Win32 call they make must resolve.
WIN_LAYER = $(BUILD)/windows-layer
windows-layer:
	cmake --preset windows-layer -B $(WIN_LAYER)
	cmake --build $(WIN_LAYER) -j $(JOBS)

# The whole program for Windows, ZORQPairEval.exe, static and stripped, against a static Qt
# built once from Debian's qt6-base source into a cache folder outside the clone (the first run
# takes some minutes; see scripts/build-qt-windows.sh), zorq-results.exe with the workbook
# through a static libxlsxwriter built the same way (scripts/build-xlsxwriter-windows.sh, some
# seconds), and their zips (scripts/windows-zip.sh): the workstation's ZORQ-Pair-windows.zip, the
# analyst's zorq-results-windows.zip and each program's relink kit.
WIN_BUILD = build-windows
windows:
	JOBS=$(JOBS) bash scripts/build-qt-windows.sh
	JOBS=$(JOBS) bash scripts/build-xlsxwriter-windows.sh
	ZORQ_QT_WINDOWS_PREFIX="$$(bash scripts/build-qt-windows.sh --prefix)" \
	  ZORQ_XLSXWRITER_WINDOWS_PREFIX="$$(bash scripts/build-xlsxwriter-windows.sh --prefix)" \
	  cmake --preset windows $(CMAKE_ARGS)
	cmake --build --preset windows -j $(JOBS)
	bash scripts/windows-zip.sh $(WIN_BUILD)
	@echo "Windows program: $(WIN_BUILD)/program/ZORQPairEval.exe"

# A whole assessment with the Windows program under wine on a virtual desktop, driven by
# xdotool; screenshots of each step in $(WIN_BUILD)/e2e.
windows-e2e: windows
	ZORQ_E2E_READER=$(WIN_BUILD)/tests/windows/zorq_read_result.exe \
	  bash tests/windows/e2e.sh $(WIN_BUILD)/program/ZORQPairEval.exe $(WIN_BUILD)/e2e

test: deps
	@$(MAKE) --no-print-directory test-plain asan windows-layer fuzz-check test-windows

# The tests of the Windows build under wine: the core's tests, the workstation layer from a probe,
# the whole assessment with the real program, and zorq-results.exe against the Linux build's
# zorq-results (so the plain build too; the static Qt is built first, once, when it is not in the
# cache: docs/windows.md says what that takes).
test-windows: windows build
	cd $(WIN_BUILD) && ctest --output-on-failure -j $(JOBS)

# The fuzz targets, built with clang in a configuration of their own. `make fuzz` runs each for
# FUZZ_SECONDS on its copy of the seeds in $(FUZZ_BUILD)/corpus/; `make test` runs each over its
# seeds and then for FUZZ_CHECK_SECONDS.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_CHECK_SECONDS ?= 5
.PHONY: fuzz-build fuzz fuzz-check fuzz-check-planted clean-fuzz
fuzz-build:
	cmake -S tests/fuzz -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
fuzz: fuzz-build
	bash tests/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)
fuzz-check: fuzz-build
	bash tests/fuzz/run.sh --check $(FUZZ_BUILD) $(FUZZ_CHECK_SECONDS)
# Each fault planted by a patch in tests/fuzz/planted/, in a copy of the sources, is found within
# FUZZ_SECONDS: prints how long each took.
fuzz-check-planted:
	bash tests/fuzz/check-planted.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)
clean-fuzz:
	rm -rf $(FUZZ_BUILD)
clean: clean-fuzz

# The packages, in $(RELEASE_BUILD)/packages/: for the workstations the .deb of the installed
# program and the portable .tar.gz, with the report key from ZORQ_REPORT_KEY (the development key
# stops it); for the analyst the .deb and the .tar.gz of zorq-results, which holds no key
# (packaging/). From a Release build of their own with Debian's hardening flags, each .deb checked
# by lintian; beside them the Windows zips when `make windows` has made them, the workstation's
# only when made with the same ZORQ_REPORT_KEY (cmake/WindowsZipsForRelease.cmake).
RELEASE_BUILD ?= build-release
BUILDFLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags
RELEASE_FLAGS = -DCMAKE_BUILD_TYPE=Release -DZORQ_RELEASE_PACKAGE=ON -DZORQ_BUILD_TESTS=OFF -DZORQ_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$$($(BUILDFLAGS) --get CPPFLAGS) $$($(BUILDFLAGS) --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$$($(BUILDFLAGS) --get LDFLAGS)" \
  -DCMAKE_MODULE_LINKER_FLAGS="$$($(BUILDFLAGS) --get LDFLAGS)"
.PHONY: package
package: deps
	cmake -S . -B $(RELEASE_BUILD) $(RELEASE_FLAGS) $(CMAKE_ARGS)
	cmake --build $(RELEASE_BUILD) -j $(JOBS)
	rm -rf $(RELEASE_BUILD)/packages
	cd $(RELEASE_BUILD) && cpack && cpack -D CPACK_ZORQ_SIDE=analyst
	lintian --fail-on error $(RELEASE_BUILD)/packages/*.deb
	@cmake -DWIN_BUILD=$(abspath $(WIN_BUILD)) -DOUT=$(abspath $(RELEASE_BUILD))/packages -P cmake/WindowsZipsForRelease.cmake
	@ls -l $(RELEASE_BUILD)/packages

# The cipher and report figures, start-up against a bare Qt window, the pair step over a
# 255-name assessment, and zorq-results summary over 10,000 stored results (735 MB in the
# temporary folder; `--files 100000` by hand takes 7.4 GB there); the HTML report over 1,000 of
# them beside the summary, and a page of 30 experts loaded in headless Chromium.
bench: build
	cmake --build $(BUILD) -j $(JOBS) --target zorq_benches
	$(BUILD)/bench/zorq_core_bench
	$(BUILD)/bench/zorq_startup_bench
	$(BUILD)/bench/zorq_pair_step_bench
	$(BUILD)/bench/zorq_pair_step_bench --no-journal
	$(BUILD)/bench/zorq_results_bench --files 10000 --runs 7
	$(BUILD)/bench/zorq_results_bench --files 1000 --runs 7 --report

# The build folders only; $(RUN)/ keeps the roster and the stored results.
clean:
	rm -rf $(BUILD) $(RUN_BUILD) $(ASAN_BUILD) $(WIN_BUILD) $(RELEASE_BUILD)
