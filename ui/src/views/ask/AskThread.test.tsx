// The Ask view as a conversation, with stand-ins for the memory, the
// provider and the history: the thread, the heading, streaming and Stop,
// what screen readers hear, and the history in the rail.

import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/preact';
import { afterEach, describe, expect, it } from 'vitest';
import type { ProviderSetup } from '../../services/provider';
import type { AskFocusRequest } from '../../model';
import { AskView } from './AskView';
import { fakeAsking, memoryAnswer, type FakeAsking } from './testing/fakeAsking';
import { fakeHistory, type FakeHistory } from './testing/fakeHistory';

afterEach(cleanup);

const WithKey: ProviderSetup = { provider: 'anthropic', key: 'sk-ant-view' };

function view(fake: FakeAsking, request: AskFocusRequest | null = null) {
  return (
    <AskView
      apiBase="http://127.0.0.1:1"
      tenantId="t-1"
      provider={WithKey}
      docCount={431}
      workspaceName="Acme"
      connectors={[]}
      request={request}
      onRequestHandled={() => {}}
      onOpenSettings={() => {}}
      onOpenBriefing={() => Promise.resolve()}
      requests={fake.requests}
    />
  );
}

const input = () => screen.getByRole<HTMLInputElement>('textbox', { name: 'Ask Quorix' });
const heading = () => screen.getByRole('heading', { level: 1 }).textContent;
const turns = () =>
  [...document.querySelectorAll<HTMLElement>('[data-thread] [data-turn-key]')].map((turn) => [
    turn.querySelector('[data-question-echo]')?.textContent,
    turn.dataset.answerOrigin,
    turn.querySelector('[data-origin-label]')?.textContent,
  ]);

function type(question: string) {
  fireEvent.input(input(), { target: { value: question } });
  fireEvent.keyDown(input(), { key: 'Enter' });
}

const memoryKnowsPhoenix = (question: string) =>
  question.includes('Phoenix') ? memoryAnswer(`Memory on ${question}`, { followups: ['Why is Phoenix behind?'] }) : null;

describe('the thread', () => {
  it('answers a typed question, a follow-up chip and a quick ask one below the other, each with its origin; the heading follows the latest', async () => {
    const fake = fakeAsking(memoryKnowsPhoenix);
    const shown = render(view(fake));
    type('Where is Phoenix?');
    await waitFor(() => expect(turns()).toHaveLength(1));
    expect(heading()).toBe("Here's what your company knows.");

    fireEvent.click(screen.getByRole('button', { name: 'Why is Phoenix behind?' }));
    await waitFor(() => expect(turns()).toHaveLength(2));

    shown.rerender(view(fake, { seq: 1, question: 'How should we price it?' }));
    await waitFor(() => expect(turns()).toHaveLength(3));
    expect(turns()).toEqual([
      ['Where is Phoenix?', 'memory', "From your company's memory"],
      ['Why is Phoenix behind?', 'memory', "From your company's memory"],
      ['How should we price it?', 'provider', 'From Anthropic'],
    ]);
    // Over a provider's answer the heading claims no company knowledge.
    expect(heading()).toBe("Here's what Anthropic suggests.");
    expect(within(document.querySelectorAll<HTMLElement>('[data-turn-key]')[2]).getByRole('note').textContent).toContain("not from your company's documents");
    expect(fake.providerInputs[0].earlier.map((turn) => turn.question)).toEqual(['Where is Phoenix?', 'Why is Phoenix behind?']);
    // The older answers' follow-ups are not offered again.
    expect(screen.queryAllByRole('button', { name: 'Why is Phoenix behind?' })).toHaveLength(0);
  });

  it('opens on the conversation open last time; "New conversation" empties it', async () => {
    const history = fakeHistory([
      { id: 3, title: 'Phoenix', turns: [{ id: 30, question: 'Where is Phoenix?', answer: 'Behind.', origin: 'memory', ending: 'complete', record: memoryAnswer('Behind.') }] },
    ]);
    history.opened = 3;
    render(view(fakeAsking(() => null, undefined, history)));
    await waitFor(() => expect(turns()).toEqual([['Where is Phoenix?', 'memory', "From your company's memory"]]));
    expect(document.activeElement).toBe(input());
    fireEvent.click(screen.getByRole('button', { name: 'New conversation' }));
    expect(turns()).toEqual([]);
    expect(heading()).toBe('Ask your organizational brain.');
    await waitFor(() => expect(history.opened).toBeNull());
  });
});

describe('a long conversation', () => {
  const longConversation = (count: number) =>
    fakeHistory([
      {
        id: 4,
        title: 'Phoenix',
        turns: Array.from({ length: count }, (_, at) => ({
          id: 100 + at,
          question: `Question ${at + 1}?`,
          answer: `Answer ${at + 1}.`,
          origin: 'memory' as const,
          ending: 'complete' as const,
          record: memoryAnswer(`Answer ${at + 1}.`),
        })),
      },
    ]);
  const questions = () => turns().map(([question]) => question);

  it('opens on its latest turns and shows the earlier ones a page at a time', async () => {
    const history = longConversation(75);
    history.opened = 4;
    render(view(fakeAsking(() => null, undefined, history)));
    await waitFor(() => expect(turns()).toHaveLength(20));
    expect(questions()[0]).toBe('Question 56?');
    expect(questions().at(-1)).toBe('Question 75?');

    fireEvent.click(screen.getByRole('button', { name: 'Show 50 earlier turns · 55 in all' }));
    expect(questions()[0]).toBe('Question 6?');
    fireEvent.click(screen.getByRole('button', { name: 'Show 5 earlier turns' }));
    expect(turns()).toHaveLength(75);
    expect(screen.queryByRole('button', { name: /earlier turn/ })).toBeNull();
  });
});

describe('a streamed answer', () => {
  const spoken = () => [...document.querySelectorAll('[data-spoken-answer] p')].map((part) => part.textContent);
  const frame = () => act(() => new Promise<void>((resolve) => requestAnimationFrame(() => resolve())));

  async function streaming() {
    const fake = fakeAsking(() => null, () => null);
    render(view(fake));
    type('How should we price it?');
    await waitFor(() => expect(fake.streams).toHaveLength(1));
    // Until the first words, the thinking card.
    expect(screen.getByRole('status').textContent).toContain('Searching your company memory…');
    return fake.streams[0];
  }

  it('shows the words as they come, reads them out by sentence, and Stop keeps them, marked stopped', async () => {
    const stream = await streaming();
    stream.send('Price on **value**. Then');
    await frame();
    const card = screen.getByRole('article', { name: 'Answer being written' });
    expect(card.querySelector('[data-answer-text]')!.textContent).toBe('Price on value. Then');
    expect(card.getAttribute('aria-live')).toBeNull();
    expect(spoken()).toEqual(['Price on value.']);
    expect(heading()).toBe("Here's what Anthropic suggests.");

    stream.send('Price on **value**. Then review');
    await frame();
    const stop = within(card).getByRole('button', { name: 'Stop' });
    expect(stop.tabIndex).toBe(0);
    fireEvent.click(stop);
    await waitFor(() => expect(document.querySelector('[data-ending="stopped"]')?.textContent).toBe('Stopped'));
    expect(document.querySelector('[data-thread] [data-answer-text]')!.textContent).toContain('Then review');
    expect(screen.queryByRole('button', { name: 'Stop' })).toBeNull();
    expect(spoken()).toEqual(['Price on value.', 'Then review Stopped.']);
    expect(document.activeElement).toBe(input());
  });

  it('one that broke off shows what came and says so', async () => {
    const stream = await streaming();
    stream.send('Price on value');
    stream.end('broken-off');
    await waitFor(() => expect(document.querySelector('[data-ending="broken-off"]')?.textContent).toBe('The answer broke off.'));
    expect(document.querySelector('[data-thread] [data-answer-text]')!.textContent).toContain('Price on value');
  });
});

describe('the history in the rail', () => {
  const rail = () => screen.getByRole('region', { name: 'History' });
  const seeded = (): FakeHistory =>
    fakeHistory([
      { id: 2, title: 'Pricing', turns: [{ id: 20, question: 'How should we price it?', answer: 'On value.', origin: 'memory', ending: 'complete', record: memoryAnswer('On value.') }] },
      {
        id: 1,
        title: 'Phoenix',
        turns: [
          { id: 10, question: 'Where is Phoenix?', answer: 'Behind.', origin: 'memory', ending: 'complete', record: memoryAnswer('Behind.') },
          { id: 11, question: 'Why late?', answer: 'Steel deliveries slipped.', origin: 'memory', ending: 'complete', record: memoryAnswer('Steel deliveries slipped.') },
        ],
      },
    ]);
  const rows = () => [...rail().querySelectorAll('[data-history-open]')].map((row) => row.textContent?.replace('↺', '').trim());

  it('lists past conversations newest first; a row reopens its conversation', async () => {
    const history = seeded();
    render(view(fakeAsking(() => null, undefined, history)));
    await waitFor(() => expect(rows()).toEqual(['Pricing', 'Phoenix']));
    fireEvent.click(within(rail()).getByRole('button', { name: 'Phoenix' }));
    await waitFor(() => expect(turns().map(([question]) => question)).toEqual(['Where is Phoenix?', 'Why late?']));
    expect(history.opened).toBe(1);
    expect(within(rail()).getByRole('button', { name: 'Phoenix' }).getAttribute('aria-current')).toBe('true');
  });

  it('a search shows the turns found with the words marked; choosing one opens it at that turn', async () => {
    render(view(fakeAsking(() => null, undefined, seeded())));
    fireEvent.input(within(rail()).getByRole('searchbox', { name: 'Search history' }), { target: { value: 'steel' } });
    const hit = await waitFor(() => within(rail()).getByRole('button', { name: /Steel deliveries/ }), { timeout: 1000 });
    expect([...hit.querySelectorAll('mark')].map((mark) => mark.textContent)).toEqual(['Steel']);
    fireEvent.click(hit);
    await waitFor(() => expect(document.activeElement?.getAttribute('data-turn-key')).toBe('kept-11'));
  });

  it('rename (Enter saves, Escape cancels), export and delete call the history and say how it went', async () => {
    const history = seeded();
    render(view(fakeAsking(() => null, undefined, history)));
    await waitFor(() => expect(rows()).toEqual(['Pricing', 'Phoenix']));
    const actions = (title: string) => fireEvent.click(within(rail()).getByRole('button', { name: `Actions for ${title}` }));

    actions('Phoenix');
    fireEvent.click(within(rail()).getByRole('button', { name: 'Rename' }));
    const field = within(rail()).getByRole('textbox', { name: 'New name for Phoenix' });
    fireEvent.input(field, { target: { value: 'Not this' } });
    fireEvent.keyDown(field, { key: 'Escape' });
    expect(rows()).toEqual(['Pricing', 'Phoenix']);
    actions('Phoenix');
    fireEvent.click(within(rail()).getByRole('button', { name: 'Rename' }));
    fireEvent.input(within(rail()).getByRole('textbox', { name: 'New name for Phoenix' }), { target: { value: 'Phoenix delays' } });
    fireEvent.keyDown(within(rail()).getByRole('textbox', { name: 'New name for Phoenix' }), { key: 'Enter' });
    await waitFor(() => expect(rows()).toEqual(['Pricing', 'Phoenix delays']));
    expect(history.calls.filter(([call]) => call === 'renameConversation')).toEqual([['renameConversation', 1, 'Phoenix delays']]);

    actions('Pricing');
    fireEvent.click(within(rail()).getByRole('button', { name: 'Export' }));
    await waitFor(() => expect(rail().querySelector('[data-history-note]')!.textContent).toBe('Exported to /home/me/conversation.md'));

    actions('Pricing');
    fireEvent.click(within(rail()).getByRole('button', { name: 'Delete' }));
    const confirm = within(rail()).getByRole('group', { name: 'Delete Pricing?' });
    fireEvent.click(within(confirm).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(rows()).toEqual(['Phoenix delays']));
    expect(history.calls.filter(([call]) => call === 'deleteConversation')).toEqual([['deleteConversation', 2]]);

    history.fail('deleteConversation', 'the history file is read-only');
    actions('Phoenix delays');
    fireEvent.click(within(rail()).getByRole('button', { name: 'Delete' }));
    fireEvent.click(within(within(rail()).getByRole('group', { name: 'Delete Phoenix delays?' })).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(rail().querySelector('[data-history-note]')!.textContent).toBe("Couldn't delete it (the history file is read-only)."));
    expect(rows()).toEqual(['Phoenix delays']);
  });

  it('pages with "Show more"', async () => {
    const many = fakeHistory(
      Array.from({ length: 25 }, (_, index) => ({ id: 100 - index, title: `Conversation ${index + 1}`, turns: [] })),
    );
    render(view(fakeAsking(() => null, undefined, many)));
    await waitFor(() => expect(rows()).toHaveLength(20));
    fireEvent.click(within(rail()).getByRole('button', { name: 'Show more' }));
    await waitFor(() => expect(rows()).toHaveLength(25));
    expect(within(rail()).queryByRole('button', { name: 'Show more' })).toBeNull();
  });
});
