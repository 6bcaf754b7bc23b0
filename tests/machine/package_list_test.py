"""Every program that ./do, .ci/run, the build and the tests start comes from
the package list of ./do (or a package one of the list depends on, or the
base system): a fresh machine gets it from ./do deps. Each program is
looked up where Debian installs it and its package asked of dpkg.

usage: package_list_test.py CHECKOUT
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys

ROOT = pathlib.Path(sys.argv[1])
DEBIAN_FOLDERS = "/usr/bin:/usr/sbin:/bin:/sbin"

# Started where no scan below sees a name: the private print queue's
# backend writes its PDF files with gs.
OTHER_PROGRAMS = {"gs"}
# The word processor check installs its own packages (./do interop).
NOT_SCANNED = {"tests/interop"}
# dpkg's answers are read by their words ("diversion by"), which are
# English in the C locale alone.
C_LOCALE = {**os.environ, "LC_ALL": "C"}
# Commands the shell runs itself.
SHELL_BUILTINS = set("""[ cd command echo eval exec exit export false kill printf pwd read return set shift
    test times trap true type ulimit umask unset wait""".split())
SHELL_WORDS = set("""if then else elif fi for in do done while until case esac ! { } env exec sudo
    as_root time""".split())


def package_list():
    text = (ROOT / "do").read_text()
    return set(re.search(r'^PACKAGES="([^"]*)"', text, re.M).group(1).split())


def project_files():
    """The checkout's files but its build folders' and the skipped ones."""
    for folder, subfolders, files in os.walk(ROOT):
        relative = pathlib.Path(folder).relative_to(ROOT)
        subfolders[:] = [name for name in subfolders if not name.startswith("build") and
                         (name == ".ci" or not name.startswith(".")) and
                         (relative / name).as_posix() not in NOT_SCANNED]
        for name in files:
            yield (relative / name).as_posix()


def is_program(word):
    return shutil.which(word, path=DEBIAN_FOLDERS) is not None


def cpp_programs(text):
    """Quoted names of programs in a source that starts processes."""
    if "QProcess" not in text:
        return set()
    return {word for word in re.findall(r'"([A-Za-z][\w.+-]*)"', text) if is_program(word)}


def shell_programs(text):
    """The first word of each command, quotes, comments and here-documents taken out."""
    text = re.sub(r"<<-?'?(\w+)'?\n.*?\n\1\n", "\n", text, flags=re.S)
    text = re.sub(r"(^|\s)#.*", "", text, flags=re.M)
    # A quoted text counts as a word, but for the commands it substitutes.
    text = re.sub(r"'[^']*'|\"(?:\\.|[^\"\\])*\"",
                  lambda quoted: " x " + "".join(f"$({command})" for command in re.findall(r"\$\(([^()]*)\)", quoted[0])),
                  text)
    found = set()
    for command in re.split(r"[;&|()`\n]|\$\(", text):
        words = [word for word in command.split() if "=" not in word or word.startswith("-")]
        while words and words[0] in SHELL_WORDS:
            words.pop(0)
        if words and words[0] not in SHELL_BUILTINS and is_program(words[0]):
            found.add(words[0])
    # for tool in A B C; do command -v "$tool": the names a script checks.
    for names in re.findall(r"for \w+ in ([^;\n]*);", text):
        found.update(word for word in names.split() if is_program(word))
    return found


def cmake_programs(text):
    names = set(re.findall(r"find_program\(\s*\w+\s+([\w.+-]+)", text))
    names |= set(re.findall(r"COMMAND\s+([\w.+-]+)", text))
    return {name for name in names if is_program(name)}


def started_programs():
    programs = set(OTHER_PROGRAMS)
    for name in project_files():
        path = ROOT / name
        if name.endswith((".cpp", ".h")):
            programs |= cpp_programs(path.read_text(errors="replace"))
        elif name.endswith(".sh") or name in ("do", ".ci/run"):
            programs |= shell_programs(path.read_text())
        elif name.endswith(("CMakeLists.txt", ".cmake")):
            programs |= cmake_programs(path.read_text())
    return programs


def owners(programs):
    """The package that installs each program, tried under each name the
    merged /usr gives it, asked of dpkg at once: each question reads every
    package's file list."""
    names = {}
    for program in programs:
        path = shutil.which(program, path=DEBIAN_FOLDERS)
        if path is not None:
            names[program] = [path, path.replace("/usr/", "/", 1), str(pathlib.Path(path).resolve())]
    asked = sorted({name for candidates in names.values() for name in candidates})
    found = subprocess.run(["dpkg-query", "-S", *asked], capture_output=True, text=True, env=C_LOCALE)
    # "package: path" (or "package:arch: path"), beside "diversion by package
    # from: path" lines.
    package_of = {}
    for line in found.stdout.splitlines():
        if not line.startswith("diversion "):
            package, path = line.rsplit(": ", 1)
            package_of[path] = package.split(", ")[0].split(":")[0]
    return {program: next((package_of[name] for name in candidates if name in package_of), None)
            for program, candidates in names.items()}


def installed_fields(packages, field):
    shown = subprocess.run(["dpkg-query", "-W", "-f", "${Package}\t${%s}\n" % field, *packages],
                           capture_output=True, text=True, env=C_LOCALE)
    return dict(line.split("\t", 1) for line in shown.stdout.splitlines() if "\t" in line)


def pulled_in(packages):
    """The packages the list's packages depend on directly."""
    names = set()
    for field in ("Depends", "Pre-Depends"):
        for depends in installed_fields(packages, field).values():
            names.update(re.findall(r"(?:^|[,|]\s*)([a-z0-9][a-z0-9.+-]+)", depends))
    return names


def main():
    packages = package_list()
    covered = packages | pulled_in(packages)
    faults = []
    programs = started_programs()
    found = owners(programs)
    for program in sorted(programs):
        if found.get(program) is None:
            faults.append(f"{program}: not installed where Debian installs programs")
    found = {program: package for program, package in found.items() if package is not None}
    priorities = installed_fields(set(found.values()), "Priority")
    for program, package in sorted(found.items()):
        if package not in covered and priorities.get(package) != "required":
            faults.append(f"{program}: its package {package} is not in the list of ./do")
    print("programs:", " ".join(f"{program}({package})" for program, package in sorted(found.items())))
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
