# The commands of the README: `make run`, `make test` and `make package`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test package bootstrap build build-asan build-fuzz windows test-windows clean

bootstrap:
	scripts/bootstrap

# A build folder is configured once (scripts/configure); later builds let CMake rerun itself when
# a CMakeLists changes. make test (and so CI, through .ci/run) turns warnings into errors: a
# folder configured without that is configured again once, with it.
# Only what make run runs: the editor, the command-line tool and the demo files.
run:
	scripts/bootstrap run
	scripts/configure default
	cmake --build --preset default -j $(JOBS) --target runnable
	scripts/run-demo

# The Debian package of q3edit and q3save, in build/package (install it with apt install).
package: bootstrap
	scripts/configure default
	cmake --build --preset default -j $(JOBS) --target packaged
	cpack --config build/default/CPackConfig.cmake -B build/package

build: bootstrap
	scripts/configure default werror
	cmake --build --preset default -j $(JOBS)

build-asan: bootstrap
	scripts/configure asan werror
	cmake --build --preset asan -j $(JOBS)

build-fuzz: bootstrap
	scripts/configure fuzz werror
	cmake --build --preset fuzz -j $(JOBS)

# The core and q3save for 64-bit Windows (mingw-w64), tested under Wine: scripts/windows.
windows: bootstrap
	JOBS=$(JOBS) scripts/windows build

test-windows: bootstrap
	JOBS=$(JOBS) scripts/windows test

# Every build and suite in turn (scripts/test), with a table of how long each stage took.
test:
	JOBS=$(JOBS) scripts/test

clean:
	rm -rf build
