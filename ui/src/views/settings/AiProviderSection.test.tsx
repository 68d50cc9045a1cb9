// Settings → AI Provider inside the Settings view, so a choice is saved with
// the rest of the form as the user would save it.
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/preact';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ConfigObject, ConfigUpdate } from '../../model';
import { SettingsView } from './SettingsView';

afterEach(cleanup);

function renderSettings(config: ConfigObject) {
  const onSave = vi.fn((fields: ConfigObject): Promise<ConfigUpdate> => Promise.resolve({ config: fields, saved: { ok: true, value: null } }));
  render(
    <SettingsView
      config={config}
      apiBase="http://127.0.0.1:9"
      tenantId="t-1"
      connectorStates={{}}
      loadFailure={null}
      onSave={onSave}
      onManageConnectors={vi.fn()}
      onReset={() => Promise.resolve({ ok: true, value: null })}
    />,
  );
  return onSave;
}

const section = () => screen.getByRole('region', { name: 'AI Provider' });
const group = () => within(section()).getByRole('radiogroup', { name: 'Who answers' });
const radio = (name: string) => within(group()).getByRole<HTMLInputElement>('radio', { name });
const checked = () => within(group()).getAllByRole<HTMLInputElement>('radio').filter((input) => input.checked).map((input) => input.labels?.[0]?.querySelector('[id$="-label"]')?.textContent);
/** The fields the section shows, by their labels. */
const fieldsShown = () => [...section().querySelectorAll('input:not([type="radio"])')].map((input) => (input as HTMLInputElement).labels?.[0]?.textContent);
const type = (label: string, value: string) => fireEvent.input(screen.getByLabelText(label), { target: { value } });

async function save(onSave: ReturnType<typeof renderSettings>) {
  fireEvent.click(screen.getByRole('button', { name: 'Save changes' }));
  await act(async () => {
    for (let turn = 0; turn < 5; turn++) await Promise.resolve();
  });
  return onSave.mock.calls.at(-1)![0];
}

describe('the choice', () => {
  it.each<[string, ConfigObject, string, string[]]>([
    ['nothing chosen yet is Anthropic', {}, 'Anthropic', ['Anthropic key']],
    ['empty text is Anthropic', { ai_provider: '' }, 'Anthropic', ['Anthropic key']],
    ['a choice the host would not keep is Anthropic, as the host reads it', { ai_provider: 'mistral' }, 'Anthropic', ['Anthropic key']],
    ['OpenAI shows its own key only', { ai_provider: 'openai', anthropic_key: 'sk-ant', openai_key: 'sk-open' }, 'OpenAI', ['OpenAI key']],
    ["a server of one's own asks an address and a model, and no key", { ai_provider: 'local', anthropic_key: 'sk-ant' }, 'Your own server', ['Server address', 'Model name']],
  ])('%s', (_, config, chosen, fields) => {
    renderSettings(config);
    expect(within(group()).getAllByRole('radio')).toHaveLength(3);
    expect(checked()).toEqual([chosen]);
    expect(fieldsShown()).toEqual(fields);
    expect(within(section()).queryByRole('button', { name: 'Reveal keys' }) !== null).toBe(chosen !== 'Your own server');
  });

  it('each option says what it needs', () => {
    renderSettings({});
    expect(['Anthropic', 'OpenAI', 'Your own server'].map((name) => radio(name).getAttribute('aria-describedby')).map((id) => document.getElementById(id!)!.textContent)).toEqual([
      'Claude · your key',
      'GPT · your key',
      'OpenAI-compatible · no key',
    ]);
  });

  it('a click on the card around an option chooses it, and the form has changes to save', () => {
    renderSettings({});
    expect(screen.queryByRole('button', { name: 'Save changes' })).toBeNull();
    fireEvent.click(document.getElementById('settings-ai-provider-local-note')!);
    expect(checked()).toEqual(['Your own server']);
    expect(screen.getByRole('button', { name: 'Save changes' })).toBeTruthy();
  });
});

describe('saving the choice', () => {
  it('keeps the key of a provider not chosen, so switching back needs no new key', async () => {
    const onSave = renderSettings({ anthropic_key: 'sk-ant-kept' });
    fireEvent.click(radio('OpenAI'));
    type('OpenAI key', 'sk-open-new');
    fireEvent.click(radio('Anthropic'));
    expect(screen.getByLabelText<HTMLInputElement>('Anthropic key').value).toBe('sk-ant-kept');
    fireEvent.click(radio('OpenAI'));
    expect(await save(onSave)).toMatchObject({ ai_provider: 'openai', openai_key: 'sk-open-new', anthropic_key: 'sk-ant-kept' });
  });

  it("hands over a server's address and model without the white space around them", async () => {
    const onSave = renderSettings({ ai_provider: 'anthropic', anthropic_key: 'sk-ant' });
    fireEvent.click(radio('Your own server'));
    type('Server address', '  http://gpu-box.lan:11434/v1 ');
    type('Model name', ' llama3.1:8b\t');
    expect(await save(onSave)).toMatchObject({
      ai_provider: 'local',
      local_ai_address: 'http://gpu-box.lan:11434/v1',
      local_ai_model: 'llama3.1:8b',
      anthropic_key: 'sk-ant',
    });
    // The form keeps what was typed; only what is saved is trimmed.
    expect(screen.getByLabelText<HTMLInputElement>('Server address').value).toBe('  http://gpu-box.lan:11434/v1 ');
  });

  it('shows the saved address and model when the view opens', () => {
    renderSettings({ ai_provider: 'local', local_ai_address: 'http://localhost:11434/v1', local_ai_model: 'qwen2.5' });
    expect(screen.getByLabelText<HTMLInputElement>('Server address').value).toBe('http://localhost:11434/v1');
    expect(screen.getByLabelText<HTMLInputElement>('Model name').value).toBe('qwen2.5');
  });
});

describe("a server's address", () => {
  const Fault = 'Use an http:// or https:// address, without a user name, password or query.';
  it.each<[string, string, boolean]>([
    ['empty, not yet typed', '', false],
    ['http on localhost', 'http://localhost:11434/v1', false],
    ['https with a path and white space around', ' https://ai.internal/openai/v1 ', false],
    ['without a scheme', 'localhost:11434/v1', true],
    ['another scheme', 'ftp://localhost/v1', true],
    ['the scheme in capitals, which the host does not keep', 'HTTP://localhost/v1', true],
    ['with a password', 'http://me:secret@localhost/v1', true],
    ['with a query', 'http://localhost/v1?key=1', true],
    ['not an address at all', 'http://', true],
  ])('%s (%j): fault said %s', (_, address, fault) => {
    renderSettings({ ai_provider: 'local' });
    type('Server address', address);
    const input = screen.getByLabelText<HTMLInputElement>('Server address');
    expect(input.getAttribute('aria-invalid')).toBe(String(fault));
    expect(screen.queryByText(Fault) !== null).toBe(fault);
    if (fault) expect(document.getElementById(input.getAttribute('aria-describedby')!)!.textContent).toBe(Fault);
  });
});

describe('a Fully Local workspace', () => {
  const note = () => within(section()).queryByText(/This workspace is Fully Local/);
  it.each<[string, ConfigObject, string | null]>([
    ['with Anthropic answering says where its questions go', { deployment_mode: 'local' }, 'a question your memory cannot answer goes to Anthropic.'],
    ['with OpenAI answering', { deployment_mode: 'local', ai_provider: 'openai' }, 'a question your memory cannot answer goes to OpenAI.'],
    ["with its own server answering says nothing", { deployment_mode: 'local', ai_provider: 'local' }, null],
    ['a cloud workspace says nothing', { deployment_mode: 'cloud' }, null],
  ])('%s', (_, config, words) => {
    renderSettings(config);
    if (words === null) expect(note()).toBeNull();
    else expect(note()!.textContent).toContain(words);
  });

  it('the note goes once the own server is chosen, and comes with the mode chip', () => {
    renderSettings({ deployment_mode: 'cloud' });
    fireEvent.click(screen.getByRole('button', { name: /Fully Local/ }));
    expect(note()).not.toBeNull();
    fireEvent.click(radio('Your own server'));
    expect(note()).toBeNull();
  });
});
