# The two commands of the README. Both install what is missing first.
BUILD    ?= build
GAME     ?= Nubrane
JOBS     ?= $(shell nproc)
GENERATOR = $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")

.PHONY: play test build setup clean

setup:
	@bash scripts/setup.sh

build: setup
	@cmake -S . -B $(BUILD) -G "$(GENERATOR)" $(CMAKE_ARGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) $(CTEST_ARGS)

# Builds only the chosen game and its content and shows it; a game still to
# come or an unknown name lists the games there are and builds nothing.
play: setup
	@bash scripts/play.sh "$(BUILD)" "$(GAME)" "$(JOBS)" "$(GENERATOR)" $(CMAKE_ARGS)

clean:
	rm -rf $(BUILD) build-asan
