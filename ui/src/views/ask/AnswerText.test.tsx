import { act, cleanup, fireEvent, render } from '@testing-library/preact';
import { afterEach, describe, expect, it } from 'vitest';
import { installFakeHost } from '../../../tests/fakeHost.mjs';
import { openWebAddress } from '../../host/webAddress';
import { AnswerText } from './AnswerText';

afterEach(() => {
  cleanup();
  window.__fakeHost?.uninstall();
});

describe("an answer's links", () => {
  it("open through the host's default handler, web pages only", async () => {
    const host = installFakeHost({ answers: { 'plugin:shell|open': { value: null } } });
    const { container } = render(<AnswerText text="See [the plan](https://example.com/plan), [write](mailto:ops@example.com) or [run](javascript:alert(1))." />);
    const links = container.querySelectorAll('a');
    expect(links).toHaveLength(1);
    expect(fireEvent.click(links[0])).toBe(false);
    await act(() => Promise.resolve());
    expect(host.calls).toEqual([{ name: 'plugin:shell|open', args: { path: 'https://example.com/plan' } }]);
  });

  it('anything but a web page is refused before the host hears of it', async () => {
    const host = installFakeHost({ answers: { 'plugin:shell|open': { value: null } } });
    await expect(openWebAddress('file:///etc/passwd')).resolves.toEqual({ ok: false, error: 'only http and https addresses are opened' });
    expect(host.calls).toEqual([]);
  });
});
