# Front door of the build. `make run` installs what is missing, builds and starts the program on
# the demo roster; `make test` installs, builds, and runs every test in a plain build and in one
# with AddressSanitizer and UndefinedBehaviorSanitizer, and compiles the Windows workstation
# layer with the mingw-w64 cross compiler.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
ASAN_BUILD ?= build-asan
CMAKE_ARGS ?=

.PHONY: all deps build run test test-plain asan windows-layer bench clean

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)

# Lays the demo roster beside the built program unless a roster is there, and starts it.
run: build
	@bash tools/demo-roster.sh $(BUILD)/program
	$(BUILD)/program/ZORQPairEval

test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DZORQ_SANITIZE=ON -DZORQ_BUILD_BENCH=OFF $(CMAKE_ARGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# The Windows implementation of the workstation layer, with the storing of results and the
# resource script, built against the real windows.h; linked as a DLL so that every Win32 call
# it makes must resolve.
WIN_CXX ?= x86_64-w64-mingw32-g++
WIN_RC ?= x86_64-w64-mingw32-windres
WIN_OUT = $(BUILD)/windows-layer
windows-layer: deps
	@mkdir -p $(WIN_OUT)
	$(WIN_CXX) -std=c++20 -Wall -Wextra -Werror -Iplatform -c platform/WindowsWorkstation.cpp -o $(WIN_OUT)/WindowsWorkstation.o
	$(WIN_CXX) -std=c++20 -Wall -Wextra -Werror -Iplatform -c platform/WorkstationRules.cpp -o $(WIN_OUT)/WorkstationRules.o
	$(WIN_CXX) -std=c++20 -Wall -Wextra -Werror -Iassessment -c assessment/ReportStore.cpp -o $(WIN_OUT)/ReportStore.o
	$(WIN_CXX) -std=c++20 -Wall -Wextra -Werror -Iassessment -c assessment/ReportCalendar.cpp -o $(WIN_OUT)/ReportCalendar.o
	$(WIN_CXX) -shared -static-libgcc -static-libstdc++ -o $(WIN_OUT)/workstation.dll $(WIN_OUT)/*.o -lwinmm
	$(WIN_RC) resources/ZORQPairEval.rc -O coff -o $(WIN_OUT)/ZORQPairEval.res
	@echo "Windows workstation layer builds: $(WIN_OUT)/workstation.dll"

test: test-plain asan windows-layer

# The cipher and report figures, start-up against a bare Qt window, the pair step over a
# 255-name assessment, and zorq-results summary over 1,000 stored results.
bench: build
	$(BUILD)/bench/zorq_core_bench
	$(BUILD)/bench/zorq_startup_bench
	$(BUILD)/bench/zorq_pair_step_bench
	$(BUILD)/bench/zorq_results_bench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
