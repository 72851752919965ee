# Reads the output of `grep -Hn '#include "...'` over the floors' folders (paths relative to the
# floor root) and prints each include of a file on a floor above the including file's own:
#   upward include: FILE:LINE (FLOOR) includes HEADER (FLOOR)
# floors: the floors lowest first, separated by blanks; folders: FOLDER=FLOOR entries, the most
# specific first, separated by blanks. An include is looked for beside its file first, then from
# the root, as the compiler does with the root on the include path.

function floorOf(path,    i, n) {
    for (i = 1; i <= folderCount; ++i) {
        n = length(folderName[i])
        if (path == folderName[i] || substr(path, 1, n + 1) == folderName[i] "/")
            return folderFloor[i]
    }
    return ""
}

# The path with "." and ".." taken out; none of it may climb above the root.
function normalized(path,    parts, n, i, out, kept) {
    n = split(path, parts, "/")
    kept = 0
    for (i = 1; i <= n; ++i) {
        if (parts[i] == "" || parts[i] == ".")
            continue
        if (parts[i] == "..") {
            if (kept == 0)
                return ""
            --kept
            continue
        }
        stack[++kept] = parts[i]
    }
    out = ""
    for (i = 1; i <= kept; ++i)
        out = out (i > 1 ? "/" : "") stack[i]
    return out
}

function exists(path,    line, result) {
    result = (getline line < path) >= 0
    close(path)
    return result
}

BEGIN {
    n = split(floors, floorList, " ")
    for (i = 1; i <= n; ++i)
        level[floorList[i]] = i
    folderCount = split(folders, entries, " ")
    for (i = 1; i <= folderCount; ++i) {
        split(entries[i], pair, "=")
        folderName[i] = pair[1]
        folderFloor[i] = pair[2]
    }
}

{
    # FILE:LINE:TEXT; the file names of the tree hold no ":".
    first = index($0, ":")
    file = substr($0, 1, first - 1)
    rest = substr($0, first + 1)
    second = index(rest, ":")
    lineNumber = substr(rest, 1, second - 1)
    text = substr(rest, second + 1)
    open = index(text, "\"")
    header = substr(text, open + 1)
    close_ = index(header, "\"")
    if (open == 0 || close_ == 0)
        next
    header = substr(header, 1, close_ - 1)

    fileFloor = floorOf(file)
    if (fileFloor == "")
        next
    folder = file
    sub("/[^/]*$", "", folder)
    beside = normalized(folder "/" header)
    target = beside != "" && exists(beside) ? beside : normalized(header)
    headerFloor = floorOf(target)
    if (headerFloor != "" && level[headerFloor] > level[fileFloor])
        printf "upward include: %s:%s (%s) includes %s (%s)\n", file, lineNumber, fileFloor, target, headerFloor
}
