# Front door of the build. `make run` installs what is missing, builds and starts the program on
# the demo roster; `make test` installs, builds, and runs every test in a plain build and in one
# with AddressSanitizer and UndefinedBehaviorSanitizer, and compiles the Windows workstation
# layer with the mingw-w64 cross compiler.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
# The program folder `make run` installs into and starts from: its roster and its results live
# there, outside the build folders, so `make clean` leaves them alone.
RUN ?= run
ASAN_BUILD ?= build-asan
CMAKE_ARGS ?=

.PHONY: all deps build run test test-plain asan windows-layer windows windows-e2e bench clean

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)

# Installs the program into $(RUN)/, lays the demo roster there unless a roster is there, and
# starts it from there.
run: build
	cmake --install $(BUILD) --prefix $(RUN)
	@bash tools/demo-roster.sh $(RUN)
	@mkdir -p $(RUN)/Output
	$(RUN)/ZORQPairEval

test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DZORQ_SANITIZE=ON -DZORQ_BUILD_BENCH=OFF $(CMAKE_ARGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# The Windows implementations of the workstation layer and of the file operations (reading small
# files, storing results), with the storing itself and the resource script, built against the
# real windows.h; linked as a DLL so that every Win32 call it makes must resolve.
WIN_CXX ?= x86_64-w64-mingw32-g++
WIN_RC ?= x86_64-w64-mingw32-windres
WIN_OUT = $(BUILD)/windows-layer
windows-layer: deps
	@mkdir -p $(WIN_OUT)
	$(WIN_CXX) -std=c++20 -Wall -Wextra -Werror -Iplatform -c platform/WindowsWorkstation.cpp -o $(WIN_OUT)/WindowsWorkstation.o
	$(WIN_CXX) -std=c++20 -Wall -Wextra -Werror -Iplatform -c platform/WorkstationRules.cpp -o $(WIN_OUT)/WorkstationRules.o
	$(WIN_CXX) -std=c++20 -Wall -Wextra -Werror -Iplatform -c platform/FileStoreWindows.cpp -o $(WIN_OUT)/FileStoreWindows.o
	$(WIN_CXX) -std=c++20 -Wall -Wextra -Werror -Iplatform -c platform/WindowsProcessPrivacy.cpp -o $(WIN_OUT)/WindowsProcessPrivacy.o
	$(WIN_CXX) -std=c++20 -Wall -Wextra -Werror -Iassessment -Iplatform -c assessment/ReportStore.cpp -o $(WIN_OUT)/ReportStore.o
	$(WIN_CXX) -std=c++20 -Wall -Wextra -Werror -Iassessment -c assessment/ReportCalendar.cpp -o $(WIN_OUT)/ReportCalendar.o
	$(WIN_CXX) -std=c++20 -Wall -Wextra -Werror -Iplatform -c platform/FileReadWindows.cpp -o $(WIN_OUT)/FileReadWindows.o
	$(WIN_CXX) -shared -static-libgcc -static-libstdc++ -o $(WIN_OUT)/workstation.dll $(WIN_OUT)/*.o -lwinmm
	$(WIN_RC) resources/ZORQPairEval.rc -O coff -o $(WIN_OUT)/ZORQPairEval.res
	@echo "Windows workstation layer builds: $(WIN_OUT)/workstation.dll"

# The whole program for Windows, ZORQPairEval.exe, static and stripped, against a static Qt
# built once from Debian's qt6-base source into a cache folder outside the clone (the first run
# takes some minutes; see scripts/build-qt-windows.sh).
WIN_BUILD = build-windows
windows: deps
	JOBS=$(JOBS) bash scripts/build-qt-windows.sh
	ZORQ_QT_WINDOWS_PREFIX="$$(bash scripts/build-qt-windows.sh --prefix)" cmake --preset windows $(CMAKE_ARGS)
	cmake --build --preset windows -j $(JOBS)
	@echo "Windows program: $(WIN_BUILD)/program/ZORQPairEval.exe"

# A whole assessment with the Windows program under wine on a virtual desktop, driven by
# xdotool; screenshots of each step in $(WIN_BUILD)/e2e.
windows-e2e: windows
	bash tests/windows/e2e.sh $(WIN_BUILD)/program/ZORQPairEval.exe $(WIN_BUILD)/e2e

test: test-plain asan windows-layer

# The packages for the workstations, in $(RELEASE_BUILD)/packages/: the .deb of the installed
# program and the portable .tar.gz (packaging/), from a Release build of their own with Debian's
# hardening flags and the report key from ZORQ_REPORT_KEY (the development key stops it), the
# .deb checked by lintian; beside them the Windows zip when `make windows` has made it.
RELEASE_BUILD ?= build-release
WINDOWS_ZIP ?= $(WIN_BUILD)/ZORQ-Pair-windows.zip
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
	cd $(RELEASE_BUILD) && cpack
	lintian --fail-on error $(RELEASE_BUILD)/packages/*.deb
	@if [ -f $(WINDOWS_ZIP) ]; then cp $(WINDOWS_ZIP) $(RELEASE_BUILD)/packages/; \
	else echo "No $(WINDOWS_ZIP) (make windows makes it): the Windows zip is left out."; fi
	@ls -l $(RELEASE_BUILD)/packages

# The cipher and report figures, start-up against a bare Qt window, the pair step over a
# 255-name assessment, and zorq-results summary over 1,000 stored results.
bench: build
	$(BUILD)/bench/zorq_core_bench
	$(BUILD)/bench/zorq_startup_bench
	$(BUILD)/bench/zorq_pair_step_bench
	$(BUILD)/bench/zorq_results_bench

# The build folders only; $(RUN)/ keeps the roster and the stored results.
clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WIN_BUILD)
