// Headless Chromium driven over its DevTools protocol through a pipe
// (--remote-debugging-pipe: commands on its descriptor 3, answers and
// events on 4, each message ended by a NUL byte), so no WebSocket library
// is needed. Each browser gets a profile folder of its own, removed when it
// is closed.

import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

// Raised when Chromium is missing or does not answer: the browser failed,
// not the page.
export class ChromiumUnavailable extends Error {}

const StartTimeoutMs = 30000;
const CommandTimeoutMs = 30000;

export class Chromium {
  static async launch({ executable = 'chromium', extraArgs = [], logFile } = {}) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kibra-chromium-'));
    const args = [
      '--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--force-device-scale-factor=1',
      '--force-color-profile=srgb', `--user-data-dir=${profile}`, '--remote-debugging-pipe',
      ...extraArgs,
    ];
    // Chromium's sandbox refuses to run as root.
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    args.push('about:blank');
    const log = logFile ? fs.openSync(logFile, 'w') : 'ignore';
    const child = spawn(executable, args, { stdio: ['ignore', log, log, 'pipe', 'pipe'] });
    const browser = new Chromium(child, profile);
    try {
      await browser.started(executable);
    } catch (error) {
      await browser.close();
      throw error;
    }
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.exited = null;
    let buffered = '';
    child.stdio[4].on('data', (chunk) => {
      buffered += chunk.toString('utf8');
      let end;
      while ((end = buffered.indexOf('\0')) >= 0) {
        this.receive(JSON.parse(buffered.slice(0, end)));
        buffered = buffered.slice(end + 1);
      }
    });
    child.stdio[3].on('error', () => {});
    child.on('exit', (code, signal) => {
      this.exited = `exited with ${signal || code}`;
      for (const { reject } of this.pending.values()) reject(new Error(`Chromium ${this.exited}`));
      this.pending.clear();
    });
  }

  async started(executable) {
    const failed = new Promise((_, reject) => {
      this.child.on('error', (error) =>
        reject(new ChromiumUnavailable(`cannot run ${executable}: ${error.message}`)));
      this.child.on('exit', (code, signal) =>
        reject(new ChromiumUnavailable(`${executable} ${signal ? 'was killed by ' + signal : 'exited with ' + code} before it answered`)));
    });
    const timeout = new Promise((_, reject) => setTimeout(
      () => reject(new ChromiumUnavailable(`${executable} did not answer within ${StartTimeoutMs / 1000} s`)),
      StartTimeoutMs).unref());
    try {
      this.version = await Promise.race([this.send('Browser.getVersion'), failed, timeout]);
    } catch (error) {
      if (error instanceof ChromiumUnavailable) throw error;
      throw new ChromiumUnavailable(`${executable} failed before it answered: ${error.message}`);
    }
  }

  receive(message) {
    if (message.id !== undefined) {
      const waiting = this.pending.get(message.id);
      if (!waiting) return;
      this.pending.delete(message.id);
      if (message.error) waiting.reject(new Error(`${waiting.method}: ${message.error.message}`));
      else waiting.resolve(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  // Sends one command, to the browser or to an attached page's session.
  send(method, params = {}, sessionId = undefined) {
    if (this.exited) return Promise.reject(new Error(`Chromium ${this.exited}`));
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.pending.delete(id);
        reject(new Error(`${method}: no answer within ${CommandTimeoutMs / 1000} s`));
      }, CommandTimeoutMs);
      timer.unref();
      this.pending.set(id, {
        method,
        resolve: (v) => { clearTimeout(timer); resolve(v); },
        reject: (e) => { clearTimeout(timer); reject(e); },
      });
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  // Calls `listener` with every event: { method, params, sessionId }.
  onEvent(listener) { this.listeners.push(listener); }

  // The first page, attached; its commands go through the returned function.
  async openPage() {
    const { targetInfos } = await this.send('Target.getTargets');
    let target = targetInfos.find((t) => t.type === 'page');
    if (!target) target = await this.send('Target.createTarget', { url: 'about:blank' });
    const targetId = target.targetId;
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = (method, params) => this.send(method, params, sessionId);
    page.sessionId = sessionId;
    return page;
  }

  // Ends the browser: asks it to close (it ends its own helper processes),
  // kills it by its process id if it has not gone within five seconds, and
  // removes its profile.
  async close() {
    if (!this.exited && this.child.pid) {
      const gone = new Promise((resolve) => this.child.once('exit', resolve));
      const within = (ms) => new Promise((resolve) => setTimeout(resolve, ms).unref());
      this.send('Browser.close').catch(() => {});
      await Promise.race([gone, within(5000)]);
      if (!this.exited) {
        try { this.child.kill('SIGKILL'); } catch { /* already gone */ }
        await Promise.race([gone, within(5000)]);
      }
    }
    try {
      fs.rmSync(this.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    } catch (error) {
      console.error(`could not remove Chromium's profile ${this.profile}: ${error.message}`);
    }
  }
}

// A page's script value, thrown as an error when the script throws.
export async function evaluate(page, expression) {
  const { result, exceptionDetails } = await page('Runtime.evaluate', {
    expression, returnByValue: true, awaitPromise: true,
  });
  if (exceptionDetails) {
    throw new Error(`page script failed: ${exceptionDetails.exception?.description || exceptionDetails.text}`);
  }
  return result.value;
}
