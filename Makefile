# Set-up and everyday commands. Each first installs whatever Debian packages are missing.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DLIGHTRECALL_WERROR=ON
endif

.PHONY: deps build run test bench clean

deps:
	@bash tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# The game reads its files from the current directory: run it in build/data.
run: build
	cd $(BUILD)/data && ../lightrecall

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	cd $(BUILD) && ./bench/lightrecall-bench

clean:
	rm -rf $(BUILD)
