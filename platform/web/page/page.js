// The page's loader. It says what is happening in the page's own words:
// "loading" until the program shows its window, and, when the program
// cannot start or stops, what failed and what to do. It fetches and
// compiles kibra.wasm itself, once, while the program's script (kibra.js)
// loads, so that each way of failing can be told apart, and hands the
// instance to that script. Once the program runs,
// it registers the service worker that keeps the page's files for use
// without a network.
'use strict';

(() => {
  const WasmFile = 'kibra.wasm';
  const ProgramScript = 'kibra.js';
  const root = document.documentElement;
  const status = document.getElementById('kibra-status');

  // A message: what failed, then what to do; a piece { code } is a command
  // or a setting, shown as typed.
  const Words = {
    servedAsFile: {
      what: 'このページはファイルとして開かれたため、動かせません。',
      todo: ['Web サーバーから配信して開いてください。ソースのフォルダーで ',
             { code: 'scripts/run-web.sh' }, ' を実行すると、ビルドして配信し、開きます。'],
    },
    noWebAssembly: {
      what: 'このブラウザーでは WebAssembly が使えないため、動かせません。',
      todo: ['WebAssembly に対応したブラウザーで開くか、WebAssembly を止めている設定を外してください。'],
    },
    unreachable: {
      what: `${WasmFile} を取りに行けませんでした (サーバーにつながりません)。`,
      todo: ['ネットワークとサーバーを確かめて、ページを読み込み直してください。'],
    },
    missing: (httpStatus) => ({
      what: `${WasmFile} を読み込めませんでした (HTTP ${httpStatus})。`,
      todo: [httpStatus === 404 ?
        `ページと同じフォルダーに ${WasmFile} を置いて、ページを読み込み直してください。` :
        'サーバーを確かめて、ページを読み込み直してください。'],
    }),
    cutShort: {
      what: `${WasmFile} が途中までしか届きませんでした。`,
      todo: [`ページを読み込み直してください。続くときは、サーバーの ${WasmFile} を置き直してください。`],
    },
    notWebAssembly: {
      what: `${WasmFile} の代わりに、WebAssembly でないもの (HTML のページなど) が届きました。`,
      todo: [`ページと同じフォルダーに ${WasmFile} を置き、サーバーがそれをそのまま返すようにしてください。`],
    },
    broken: {
      what: `${WasmFile} が壊れているか、途中で切れています。`,
      todo: [`ビルドし直した ${WasmFile} をページと同じフォルダーに置いて、ページを読み込み直してください。`],
    },
    forbidden: {
      what: 'サーバーのセキュリティー設定 (Content-Security-Policy) が WebAssembly を禁じています。',
      todo: ['script-src に ', { code: "'wasm-unsafe-eval'" }, ' を加えてください。'],
    },
    mismatched: {
      what: `${WasmFile} と ${ProgramScript} が別々のビルドのものです。`,
      todo: [`同じビルドの ${ProgramScript} と ${WasmFile} を置いて、ページを読み込み直してください。`],
    },
    scriptMissing: {
      what: `${ProgramScript} を読み込めませんでした。`,
      todo: [`ページと同じフォルダーに ${ProgramScript} を置いて、ページを読み込み直してください。`],
    },
    notStarted: (reason) => ({
      what: `プログラムを始められませんでした (${reason})。`,
      todo: ['ページを読み込み直してください。'],
    }),
    stopped: (reason) => ({
      what: `プログラムが止まりました (${reason})。`,
      todo: ['ページを読み込み直してください。'],
    }),
  };

  class Failure extends Error {
    constructor(words) {
      super(words.what);
      this.words = words;
    }
  }

  // Shows the first failure; what comes after it is its consequence.
  let failed = false;
  function fail(words) {
    if (failed) return;
    failed = true;
    root.dataset.kibra = 'failed';
    const what = document.createElement('strong');
    what.textContent = words.what;
    const todo = document.createElement('span');
    for (const piece of words.todo) {
      if (typeof piece === 'string') {
        todo.append(piece);
      } else {
        const code = document.createElement('code');
        code.textContent = piece.code;
        todo.append(code);
      }
    }
    status.replaceChildren(what, ' ', todo);
    status.classList.add('kibra-failed');
    status.setAttribute('role', 'alert');
    status.hidden = false;
    console.error(`kibra: ${words.what}`);
  }

  function describe(error) {
    return String(error && error.message ? error.message : error).slice(0, 200);
  }

  function startsAsWebAssembly(bytes) {
    const head = new Uint8Array(bytes, 0, Math.min(4, bytes.byteLength));
    return head.length === 4 && head[0] === 0 && head[1] === 0x61 && head[2] === 0x73 &&
           head[3] === 0x6d;
  }

  function compileFailure(error) {
    if (/Content Security Policy|unsafe-eval|disallowed/i.test(describe(error))) {
      return new Failure(Words.forbidden);
    }
    if (error instanceof WebAssembly.CompileError) return new Failure(Words.broken);
    return new Failure(Words.notStarted(describe(error)));
  }

  // One fetch, then one compile, each step's failure in its own words;
  // begun at once, beside the program's script, which brings the imports.
  async function compile() {
    let response;
    try {
      response = await fetch(WasmFile, { credentials: 'same-origin' });
    } catch {
      throw new Failure(Words.unreachable);
    }
    if (!response.ok) throw new Failure(Words.missing(response.status));
    let bytes;
    try {
      bytes = await response.arrayBuffer();
    } catch {
      throw new Failure(Words.cutShort);
    }
    const declared = Number(response.headers.get('Content-Length'));
    if (declared > 0 && !response.headers.get('Content-Encoding') && bytes.byteLength < declared) {
      throw new Failure(Words.cutShort);
    }
    if (bytes.byteLength === 0) throw new Failure(Words.cutShort);
    if (!startsAsWebAssembly(bytes)) throw new Failure(Words.notWebAssembly);
    try {
      return await WebAssembly.compile(bytes);
    } catch (error) {
      throw compileFailure(error);
    }
  }

  async function instantiate(compiled, imports) {
    const module = await compiled;
    try {
      return { instance: await WebAssembly.instantiate(module, imports), module };
    } catch (error) {
      if (error instanceof WebAssembly.LinkError) throw new Failure(Words.mismatched);
      throw compileFailure(error);
    }
  }

  function failure(error) {
    return error instanceof Failure ? error.words : Words.notStarted(describe(error));
  }

  // Once the program runs, its files are kept for use without a network (a
  // site that cannot start the program keeps nothing). Without a service
  // worker the page still runs; only offline use is lost.
  function keepFiles() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js').catch((error) => {
      console.warn(`kibra: the page's files are not kept for offline use: ${describe(error)}`);
    });
  }

  if (location.protocol === 'file:') {
    fail(Words.servedAsFile);
    return;
  }
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail(Words.noWebAssembly);
    return;
  }

  root.dataset.kibra = 'loading';
  document.addEventListener('kibra-shown', () => {
    if (failed) return;
    performance.mark('kibra-first-frame');
    root.dataset.kibra = 'running';
    status.hidden = true;
    keepFiles();
  });
  // A trap inside the program reaches the page as an uncaught error.
  window.addEventListener('error', (event) => {
    if (event.error instanceof WebAssembly.RuntimeError) fail(Words.stopped(describe(event.error)));
  });

  const compiled = compile();
  // Its failure is shown when the program's script asks for it, or not at
  // all when the script itself is missing.
  compiled.catch(() => {});

  // What the program's script reads before it runs.
  window.Module = {
    instantiateWasm(imports, receiveInstance) {
      instantiate(compiled, imports).then(
        ({ instance, module }) => receiveInstance(instance, module),
        (error) => fail(failure(error)));
      return {};  // the exports come later, through receiveInstance
    },
    onAbort(reason) {
      fail(root.dataset.kibra === 'running' ? Words.stopped(describe(reason))
                                            : Words.notStarted(describe(reason)));
    },
  };

  const script = document.createElement('script');
  script.src = ProgramScript;
  script.addEventListener('error', () => fail(Words.scriptMissing));
  document.head.append(script);

})();
