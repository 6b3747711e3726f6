# The two commands a new user needs, and the longer-running checks.
#   make demo   builds the tools and runs them on the bundled sample DLL and
#               program, and on a DLL whose DOS header leaves e_lfarlc at 0
#   make test   builds and runs every test, then again under ASan and UBSan
#   make fuzz   runs every fuzz target (nelist, nepeek on executables and on
#               command files, the configuration-block reader) for FUZZ_SECONDS
#               each (default 60; FUZZ_TARGETS picks some, FUZZ_MODE=each gives
#               each mode that long; see fuzz/run.sh)
#   make bench  times the listings of generated files against `cat`
#               (needs hyperfine and GNU time); OLD_BIN=DIR, a folder with
#               an older nelist and nepeek, times those beside them
#   make deps SET=demo|test|install|package|bench|fuzz
#               installs the Debian packages a target needs when they are
#               missing (.ci/install-deps; no SET: those of test and fuzz);
#               each target runs its own set's check first

BUILD ?= build
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?=

RELEASE := $(BUILD)/release
SANITIZE := $(BUILD)/sanitize

.PHONY: demo test test-release test-sanitize fuzz bench clean

DEPS_SETS := demo test install package bench fuzz
.PHONY: deps $(DEPS_SETS:%=deps-%)
deps:
	@bash .ci/install-deps $(SET)
$(DEPS_SETS:%=deps-%): deps-%:
	@bash .ci/install-deps $*

demo: deps-demo
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	ninja -C $(RELEASE) nelist nepeek make_sample
	$(RELEASE)/tests/builder/make_sample $(BUILD)/sample.dll $(BUILD)/sampleap.exe $(BUILD)/samplelf.dll
	@echo '==> nelist sample.dll'
	@cd $(BUILD) && release/nelist/nelist sample.dll
	@echo '==> nelist -EXPORTS sample.dll'
	@cd $(BUILD) && release/nelist/nelist -EXPORTS sample.dll
	@echo '==> nelist -MAGIC sample.dll'
	@cd $(BUILD) && release/nelist/nelist -MAGIC sample.dll
	@echo '==> nelist -DESCRIPTION sample.dll'
	@cd $(BUILD) && release/nelist/nelist -DESCRIPTION sample.dll
	@echo '==> nelist -RESOURCES sample.dll'
	@cd $(BUILD) && release/nelist/nelist -RESOURCES sample.dll
	@echo '==> nepeek sample.dll'
	@cd $(BUILD) && release/nepeek/nepeek sample.dll
	@echo '==> nepeek sampleap.exe'
	@cd $(BUILD) && release/nepeek/nepeek sampleap.exe
	@echo '==> nepeek -impmake sample.dll > sample.imp'
	@cd $(BUILD) && release/nepeek/nepeek -impmake sample.dll > sample.imp && cat sample.imp
	@echo '==> nepeek @sample.imp sampleap.exe'
	@cd $(BUILD) && release/nepeek/nepeek @sample.imp sampleap.exe
	@echo '==> nepeek -resources sample.dll'
	@cd $(BUILD) && release/nepeek/nepeek -resources sample.dll
	@echo '==> nelist samplelf.dll (e_lfarlc 0, the NE header at e_lfanew)'
	@cd $(BUILD) && release/nelist/nelist samplelf.dll
	@echo '==> nelist -EXPORTS samplelf.dll'
	@cd $(BUILD) && release/nelist/nelist -EXPORTS samplelf.dll
	@echo '==> nepeek samplelf.dll'
	@cd $(BUILD) && release/nepeek/nepeek samplelf.dll
	@echo '==> nepeek -impmake samplelf.dll'
	@cd $(BUILD) && release/nepeek/nepeek -impmake samplelf.dll

test: test-release test-sanitize

test-release: deps-test
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DNE_ENABLE_WERROR=ON $(CMAKE_FLAGS) >/dev/null
	ninja -C $(RELEASE)
	ctest --test-dir $(RELEASE) --output-on-failure -j $(JOBS)

test-sanitize: deps-test
	cmake -S . -B $(SANITIZE) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNE_SANITIZE=ON -DNE_ENABLE_WERROR=ON $(CMAKE_FLAGS) >/dev/null
	ninja -C $(SANITIZE)
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1 \
	  ctest --test-dir $(SANITIZE) --output-on-failure -j $(JOBS)

fuzz: deps-fuzz
	FUZZ_SECONDS=$(FUZZ_SECONDS) BUILD=$(BUILD) bash fuzz/run.sh

bench: deps-bench
	BUILD=$(BUILD) OLD_BIN=$(OLD_BIN) bash bench/run.sh

clean:
	rm -rf $(BUILD)

# make install [PREFIX=/usr/local]  the tools (stripped, as the package has
#                                   them), their manual pages, bash
#                                   completions and the library under PREFIX
#                                   (DESTDIR stages)
# make uninstall [PREFIX=/usr/local]
#                                   removes exactly the files that the last
#                                   install under the same PREFIX and DESTDIR
#                                   wrote, and nothing else
# make package                      the Debian package $(BUILD)/ne-tools_<version>_<arch>.deb
PREFIX ?= /usr/local
INSTALL_PREFIX = $(abspath $(PREFIX))
# CMake's manifest of the files an install wrote, kept under a name of its
# PREFIX and DESTDIR: the next install elsewhere rewrites CMake's own.
INSTALL_MANIFEST = $(RELEASE)/install_manifests/$(shell printf '%s\n%s' '$(DESTDIR)' '$(INSTALL_PREFIX)' | sha256sum | cut -c1-16).txt

.PHONY: install install-built uninstall package

install: deps-install
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	ninja -C $(RELEASE) ne_install_files
	@$(MAKE) --no-print-directory install-built

# The install of what $(RELEASE) has built, without building it.
install-built:
	cmake --install $(RELEASE) --prefix $(INSTALL_PREFIX) --strip
	@mkdir -p $(dir $(INSTALL_MANIFEST))
	@cp $(RELEASE)/install_manifest.txt $(INSTALL_MANIFEST)

# The manifest lists the files without DESTDIR, and its last line has no
# line end.
uninstall:
	@test -f $(INSTALL_MANIFEST) || { echo "uninstall: no install under PREFIX=$(INSTALL_PREFIX)$(if $(DESTDIR), and DESTDIR=$(DESTDIR)) is recorded in $(RELEASE)" >&2; exit 1; }
	@while IFS= read -r file || [ -n "$$file" ]; do rm -fv -- "$(DESTDIR)$$file"; done <$(INSTALL_MANIFEST)
	@rm -f $(INSTALL_MANIFEST)

package: deps-package
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	ninja -C $(RELEASE) ne_install_files
	cd $(RELEASE) && cpack -G DEB -B $(abspath $(BUILD))
