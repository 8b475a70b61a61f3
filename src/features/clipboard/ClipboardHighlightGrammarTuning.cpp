#include "ClipboardHighlightGrammarTuning.h"

const char* ClipboardHighlightGrammarTuning::script()
{
    return R"JS(
var grammarTuning = (function () {
    'use strict';
    // Parses `src` from `i` until `)` or end; returns {nodes, end}.
    // Node: {t:'raw', s} | {t:'group', open, body:[nodes], capturing, q:{min,max,lazy,text}|null}
    function parseSeq(src, i) {
        const nodes = [];
        while (i < src.length) {
            const c = src[i];
            if (c === ')') break;
            if (c === '\\') {
                nodes.push({ t: 'raw', s: src.substr(i, 2), backref: /[1-9k]/.test(src[i + 1] || '') });
                i += 2;
            } else if (c === '[') {
                let j = i + 1;
                if (src[j] === '^') j++;
                if (src[j] === ']') j++;
                while (j < src.length && src[j] !== ']') j += src[j] === '\\' ? 2 : 1;
                nodes.push({ t: 'raw', s: src.slice(i, j + 1) });
                i = j + 1;
            } else if (c === '(') {
                let open = '(';
                let capturing = true;
                if (src[i + 1] === '?') {
                    const m = /^\(\?(?::|=|!|<=|<!|<[A-Za-z_$][\w$]*>)/.exec(src.slice(i));
                    if (!m) return null;
                    open = m[0];
                    capturing = open.length > 3 && open[2] === '<' && open[3] !== '=' && open[3] !== '!';
                }
                const inner = parseSeq(src, i + open.length);
                if (!inner || src[inner.end] !== ')') return null;
                nodes.push({ t: 'group', open, capturing, body: inner.nodes, q: null });
                i = inner.end + 1;
            } else if (c === '*' || c === '+' || c === '?' || c === '{') {
                let m = /^(?:\*|\+|\?|\{(\d+)(,(\d*))?\})(\??)/.exec(src.slice(i));
                if (!m) { nodes.push({ t: 'raw', s: c }); i++; continue; }
                const last = nodes[nodes.length - 1];
                const text = m[0];
                if (last && last.t === 'group' && !last.q) {
                    let min, max;
                    if (text[0] === '*') { min = 0; max = Infinity; }
                    else if (text[0] === '+') { min = 1; max = Infinity; }
                    else if (text[0] === '?') { min = 0; max = 1; }
                    else { min = +m[1]; max = m[2] ? (m[3] === '' ? Infinity : +m[3]) : min; }
                    last.q = { min, max, lazy: m[4] === '?', text };
                } else {
                    nodes.push({ t: 'raw', s: text });
                }
                i += text.length;
            } else {
                nodes.push({ t: 'raw', s: c });
                i++;
            }
        }
        return { nodes, end: i };
    }
    function hasCaptureOrBackref(nodes) {
        return nodes.some(n => n.t === 'raw' ? n.backref : (n.capturing || hasCaptureOrBackref(n.body)));
    }
    // Source of nodes; `plain`: capturing groups become non-capturing.
    function emit(nodes, plain) {
        return nodes.map(n => {
            if (n.t === 'raw') return n.s;
            const open = plain && n.capturing ? '(?:' : n.open;
            return open + emit(n.body, plain) + ')' + (n.q ? n.q.text : '');
        }).join('');
    }
    // A greedy star over a group whose body matches one character at a time, as a form that
    // does not iterate a group per character: `(?:[abc])*` -> `[abc]*`, and the escaped-string
    // idiom `(?:\\.|[^\\"])*` -> `[^\\"]*(?:\\.[^\\"]*)*` (both branches start with different
    // characters, so the same positions are reached in the same order). A capturing group
    // becomes an empty one in the same place, keeping the numbering. Nothing when the body is
    // anything else.
    const singleAtom = /^(?:\[\^?(?:\\.|[^\]\\])*\]|\\[dDwWsS]|\.)$/;
    const escapeThenClass = /^\\\\\.\|(\[\^(?:\\.|[^\]\\])*\])$/;
    const classThenEscape = /^(\[\^(?:\\.|[^\]\\])*\])\|\\\\\.$/;
    function starForm(body, capturing, lazy, stats) {
        const prefix = capturing ? '()' : '';
        if (singleAtom.test(body)) {
            stats.count++;
            return prefix + body + (lazy ? '*?' : '*');
        }
        if (lazy)
            return null;
        // `(?:X Y*)*` and `(?:Y* X)*` of single characters X and Y (digits and their `_`
        // separators) are `(?:X[XY]*)?` and `(?:[XY]*X)?`: the same strings, the longest still
        // tried first.
        const parsed = parseSeq(body, 0);
        const nodes = parsed && parsed.end === body.length ? parsed.nodes : [];
        if (nodes.length === 3 && nodes.every(b => b.t === 'raw')) {
            const starLast = nodes[2].s === '*';
            const single = classPart(nodes[starLast ? 0 : 2].s);
            const repeated = classPart(nodes[starLast ? 1 : 0].s);
            if ((starLast || nodes[1].s === '*') && single !== null && repeated !== null) {
                stats.count++;
                const any = '[' + single + repeated + ']*';
                return prefix + '(?:' + (starLast ? '[' + single + ']' + any : any + '[' + single + ']') + ')?';
            }
            // `(?:Y? X)*` with a separator Y that X never matches is `[X]*(?:Y[X]+)*`: a pass
            // per separator instead of per character, and still one way only to split the text.
            const digit = classPart(nodes[2].s);
            const separator = nodes[0].s;
            if (nodes[1].s === '?' && digit !== null && /^[_'.,]$/.test(separator) && !new RegExp('[' + digit + ']', 'i').test(separator)) {
                stats.count++;
                return prefix + '[' + digit + ']*(?:' + separator + '[' + digit + ']+)*';
            }
        }
        const m = escapeThenClass.exec(body) || classThenEscape.exec(body);
        if (m && m[1].indexOf('\\\\') > 0) {
            stats.count++;
            return prefix + m[1] + '*(?:\\\\.' + m[1] + '*)*';
        }
        return null;
    }
    // What one single-character atom matches, written for the inside of a character class:
    // a class that is not negated (its body), `\d`-like escapes, an escaped punctuation
    // character, or a plain character that means itself in and out of a class. Otherwise null.
    function classPart(s) {
        const m = /^\[((?:\\.|[^\]\\])+)\]$/.exec(s);
        if (m) {
            const body = m[1];
            // Not negated, and no dash at either end that could join a neighbour into a range.
            if (body[0] === '^' || body[0] === '-' || /(?:^|[^\\])(?:\\\\)*-$/.test(body)) return null;
            return body;
        }
        if (/^\\[dDwWsS]$/.test(s) || /^\\[$^.*+?()[\]{}|\/\\]$/.test(s) || /^[A-Za-z0-9_#@:,;'"!%&=<>~` ]$/.test(s)) return s;
        return null;
    }
    // The body of one character class matching exactly what `nodes` match, when they are a
    // choice of single characters (`[a-z]|\d|_|(?:[A-Z]|[\u00C0-\u00FF])`); otherwise null.
    function classBody(nodes) {
        const parts = [];
        let expectAtom = true;
        for (const n of nodes) {
            if (n.t === 'raw' && n.s === '|') {
                if (expectAtom) return null;
                expectAtom = true;
                continue;
            }
            if (!expectAtom) return null;
            const part = n.t === 'group' ? (n.open === '(?:' && !n.q ? classBody(n.body) : null) : classPart(n.s);
            if (part === null) return null;
            parts.push(part);
            expectAtom = false;
        }
        return expectAtom ? null : parts.join('');
    }
    // Rewrites in place; `capturesFree`: capture values inside may change (nobody reads them).
    function rewrite(nodes, capturesFree, stats) {
        const out = [];
        for (const n of nodes) {
            if (n.t !== 'group') { out.push(n); continue; }
            n.body = rewrite(n.body, capturesFree, stats);
            const q = n.q;
            const lookaround = n.open === '(?=' || n.open === '(?!' || n.open === '(?<=' || n.open === '(?<!';
            // A group choosing one character among several is one class: `(?:[a-z]|\d)*` ->
            // `[a-z\d]*`. The engine's JIT keeps a saved context for every pass through a
            // repeated group, from a small fixed buffer; a match that needs more (an identifier
            // of a few characters, in a grammar's combined expression with its many captures)
            // is run again from the start in the interpreter. A class repeats with no context.
            const merged = !lookaround && n.body.length > 1 ? classBody(n.body) : null;
            if (merged !== null) {
                stats.count++;
                if (!n.capturing) { out.push({ t: 'raw', s: '[' + merged + ']' + (q ? q.text : '') }); continue; }
                n.body = [{ t: 'raw', s: '[' + merged + ']' }];
            }
            if (q && q.min === 0 && q.max === Infinity && !lookaround && (!n.capturing || capturesFree)) {
                const star = starForm(emit(n.body, false), n.capturing, q.lazy, stats);
                if (star !== null) { out.push({ t: 'raw', s: star }); continue; }
            }
            if (!q || q.min === 0 || lookaround) { out.push(n); continue; }
            const sensitive = n.capturing || hasCaptureOrBackref(n.body);
            if (sensitive && !capturesFree) { out.push(n); continue; }
            // X{min,max} == X, then (min - 1) more X, then up to (max - min) optional ones.
            stats.count++;
            const first = { t: 'group', open: n.open, capturing: n.capturing, body: n.body, q: null };
            out.push(first);
            const plainBody = [{ t: 'raw', s: emit(n.body, true) }];
            for (let k = 1; k < q.min; ++k) out.push({ t: 'group', open: '(?:', capturing: false, body: plainBody, q: null });
            const star = q.max === Infinity ? starForm(plainBody[0].s, false, q.lazy, stats) : null;
            if (star !== null) {
                out.push({ t: 'raw', s: star });
            } else if (q.max > q.min) {
                const text = (q.max === Infinity ? '*' : '{0,' + (q.max - q.min) + '}') + (q.lazy ? '?' : '');
                out.push({ t: 'group', open: '(?:', capturing: false, body: plainBody, q: { min: 0, max: q.max - q.min, lazy: q.lazy, text } });
            }
        }
        return out;
    }
    // `unread`: nothing reads the expression's captures at all, so its groups need not capture
    // (highlight.js numbers a combined expression's groups after this rewrite, and only reads a
    // rule's own groups for multi-scope `begin` arrays and in callbacks).
    function rewriteSource(src, capturesFree, stats, unread) {
        const parsed = parseSeq(src, 0);
        if (!parsed || parsed.end !== src.length) return src;
        if (parsed.nodes.some(function hasBackref(n) { return n.t === 'raw' ? n.backref : n.body.some(hasBackref); }))
            capturesFree = unread = false;
        return emit(rewrite(parsed.nodes, capturesFree, stats), unread === true);
    }
    function rewriteValue(value, capturesFree, stats, unread) {
        if (value instanceof RegExp) {
            const src = rewriteSource(value.source, capturesFree, stats, unread);
            return src === value.source ? value : new RegExp(src, value.flags);
        }
        if (typeof value === 'string') return rewriteSource(value, capturesFree, stats, unread);
        if (Array.isArray(value)) return value.map(v => rewriteValue(v, capturesFree, stats, unread));
        return value;
    }
    const stats = { count: 0 };
    // Runs on every mode as highlight.js compiles it, after `match` and multi-scope arrays have
    // become `begin`, before keywords and `illegal` are turned into expressions.
    function tuneMode(mode) {
        const callbacks = Object.keys(mode).some(k => k.startsWith('on:'));
        // Every capture a combined expression holds is copied into the match array of every
        // match, and a grammar's main mode can hold well over a hundred.
        const unread = !callbacks && !(mode.beginScope && mode.beginScope._multi) && !(mode.endScope && mode.endScope._multi);
        if (mode.begin) mode.begin = rewriteValue(mode.begin, !callbacks, stats, unread);
        if (mode.end) mode.end = rewriteValue(mode.end, !callbacks, stats, unread);
        if (mode.illegal) mode.illegal = rewriteValue(mode.illegal, true, stats, true);
        if (mode.keywords && typeof mode.keywords === 'object' && mode.keywords.$pattern)
            mode.keywords.$pattern = rewriteValue(mode.keywords.$pattern, true, stats, true);
    }
    function install(hljs) {
        for (const name of hljs.listLanguages()) {
            const language = hljs.getLanguage(name);
            if (!language.compilerExtensions) language.compilerExtensions = [];
            language.compilerExtensions.push(tuneMode);
        }
    }
    // Compiles `name` and runs every expression it can use once, so the engine has compiled
    // each of them (the engine compiles an expression when it first runs). The count run.
    function probe(hljs, name) {
        hljs.highlight('', { language: name, ignoreIllegals: true });
        const seen = new Set();
        let count = 0;
        const run = re => { re.lastIndex = 0; re.exec(''); count++; };
        (function walk(mode) {
            if (!mode || typeof mode !== 'object' || seen.has(mode)) return;
            seen.add(mode);
            for (const key of ['beginRe', 'endRe', 'illegalRe', 'keywordPatternRe'])
                if (mode[key] instanceof RegExp) run(mode[key]);
            if (mode.matcher && Array.isArray(mode.matcher.rules)) {
                for (let i = 0; i < mode.matcher.rules.length; ++i)
                    run(mode.matcher.getMatcher(i).matcherRe);
            }
            (mode.contains || []).forEach(walk);
            walk(mode.starts);
        })(hljs.getLanguage(name));
        return count;
    }
    return { install, probe, rewriteSource, stats };
})();
grammarTuning.install(hljs);
)JS";
}
