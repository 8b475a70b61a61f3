#pragma once

// Equivalent forms of highlight.js grammar rules that JavaScriptCore's regular-expression JIT
// compiles.
//
// highlight.js joins every rule of a grammar mode into one alternation, so a single rule the
// JIT refuses sends the whole mode to the engine's much slower regexp interpreter (which also
// allocates its backtracking memory per match). JavaScriptCore's JIT refuses groups with a
// fixed count (`(...){2}`) and, in the combinations grammars use, groups with a counted repeat
// whose minimum is not zero (`(...)+`, `(...){1,3}`); and a group repeated once per character
// (`(\\.|[^\\"])*` in string rules) costs a backtracking frame per character, many times
// slower than a plain character class on long input.
//
// The script below is evaluated after highlight.min.js and registers a compiler extension on
// every bundled language. As each mode is compiled it rewrites the mode's expressions:
//   - X{n,m} with n >= 1 becomes X, n - 1 more copies of X and X{0,m-n} (or X* when unbounded):
//     the same matches in the same order, the copies non-capturing;
//   - a greedy star over a one-character body drops the group (`(?:[ab])*` -> `[ab]*`), and the
//     escaped-string idiom `(?:\\.|[^\\"])*` is unrolled to `[^\\"]*(?:\\.[^\\"]*)*` (its
//     branches start with different characters, so the same positions come in the same order);
//   - a group choosing one character among several becomes one class (`(?:[a-z]|\d)*` ->
//     `[a-z\d]*`), and digits with separators are repeated without a group per digit:
//     `(?:X Y*)*` -> `(?:X[XY]*)?`, `(?:Y* X)*` -> `(?:[XY]*X)?`, and `(?:_? X)*` ->
//     `X*(?:_X+)*` (X never matching the separator, so the text still splits one way only).
//     The JIT saves a context for every pass through a repeated group, from a small fixed
//     buffer whose contexts grow with the expression's captures; a match that runs out (an
//     identifier of eight characters in Swift's combined expressions) is run again from its
//     start in the interpreter, seen only at run time on such input.
// In modes whose captures nothing reads (no callbacks, no multi-scope `begin`/`end`, no
// backreferences) every group becomes non-capturing: highlight.js numbers a mode's combined
// expression after this rewrite, and each match copies every capture into its match array.
// Elsewhere capture numbering never changes (a capturing group that goes becomes an empty group
// in its place). Where capture values could change they are only rewritten when nothing reads them:
// not in expressions with backreferences, not in modes with `on:begin`/`on:end` callbacks.
// tests/clipboard/tst_highlight_equivalence.cpp holds the output to pristine highlight.js in
// node, language by language.
struct ClipboardHighlightGrammarTuning {
    // Defines `grammarTuning` and installs it on `hljs`.
    static const char* script();
};
