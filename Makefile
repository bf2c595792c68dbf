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

.PHONY: all deps build run test test-plain asan windows-layer windows windows-e2e test-windows bench clean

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
# takes some minutes; see scripts/build-qt-windows.sh), and the portable ZORQ-Pair-windows.zip.
WIN_BUILD = build-windows
windows: deps
	JOBS=$(JOBS) bash scripts/build-qt-windows.sh
	ZORQ_QT_WINDOWS_PREFIX="$$(bash scripts/build-qt-windows.sh --prefix)" cmake --preset windows $(CMAKE_ARGS)
	cmake --build --preset windows -j $(JOBS)
	bash scripts/windows-zip.sh $(WIN_BUILD)/program/ZORQPairEval.exe $(WIN_BUILD)/ZORQ-Pair-windows.zip
	@echo "Windows program: $(WIN_BUILD)/program/ZORQPairEval.exe"

# A whole assessment with the Windows program under wine on a virtual desktop, driven by
# xdotool; screenshots of each step in $(WIN_BUILD)/e2e.
windows-e2e: windows
	ZORQ_E2E_READER=$(WIN_BUILD)/tests/windows/zorq_read_result.exe \
	  bash tests/windows/e2e.sh $(WIN_BUILD)/program/ZORQPairEval.exe $(WIN_BUILD)/e2e

# The tests of the Windows build under wine: the core's tests, the workstation layer from a probe,
# and the whole assessment with the real program (building the static Qt first when it is not in
# the cache: about 2,300 CPU-s, some 20 minutes on two cores).
test-windows: windows
	cd $(WIN_BUILD) && ctest --output-on-failure -j $(JOBS)

test: test-plain asan windows-layer test-windows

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
