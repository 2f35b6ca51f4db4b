# The commands of the README: `make run`, `make test` and `make package`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test package bootstrap build build-asan build-fuzz windows test-windows clean

bootstrap:
	scripts/bootstrap

# A build folder is configured once; later builds let CMake rerun itself when a CMakeLists
# changes. make test (and so CI, through .ci/run) turns warnings into errors: a folder
# configured without that is configured again once, with it.
build/%/CMakeCache.txt:
	cmake --preset $*

.PRECIOUS: build/%/CMakeCache.txt

configure-werror-%:
	@grep -qs '^Q3_WERROR:BOOL=ON' build/$*/CMakeCache.txt || cmake --preset $* -DQ3_WERROR=ON

# Only what make run runs: the editor, the command-line tool and the demo files.
run: bootstrap build/default/CMakeCache.txt
	cmake --build --preset default -j $(JOBS) --target runnable
	scripts/run-demo

# The Debian package of q3edit and q3save, in build/package (install it with apt install).
package: bootstrap build/default/CMakeCache.txt
	cmake --build --preset default -j $(JOBS) --target packaged
	cpack --config build/default/CPackConfig.cmake -B build/package

build: bootstrap configure-werror-default
	cmake --build --preset default -j $(JOBS)

build-asan: bootstrap configure-werror-asan
	cmake --build --preset asan -j $(JOBS)

build-fuzz: bootstrap configure-werror-fuzz
	cmake --build --preset fuzz -j $(JOBS)

# The core and q3save for 64-bit Windows (mingw-w64), tested under Wine: scripts/windows.
windows: bootstrap
	JOBS=$(JOBS) scripts/windows build

test-windows: bootstrap
	JOBS=$(JOBS) scripts/windows test

test: build build-asan build-fuzz
	ctest --preset default -j $(JOBS)
	ctest --preset asan -j $(JOBS)
	ctest --preset fuzz
	JOBS=$(JOBS) scripts/windows test

clean:
	rm -rf build
