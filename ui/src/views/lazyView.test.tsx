import { render as renderInto } from 'preact';
import { cleanup, render, screen, waitFor } from '@testing-library/preact';
import { afterEach, describe, expect, it } from 'vitest';
import { lazyView } from './lazyView';

afterEach(cleanup);

function Greeting({ name }: { name: string }) {
  return <p>Hello {name}</p>;
}

describe('lazyView', () => {
  it('renders the view with its props once its chunk is in, and at once after that', async () => {
    let loads = 0;
    const Lazy = lazyView(() => {
      loads += 1;
      return Promise.resolve(Greeting);
    });
    const first = render(<Lazy name="Ada" />);
    expect(await screen.findByText('Hello Ada')).toBeTruthy();
    first.unmount();
    render(<Lazy name="Grace" />);
    expect(screen.getByText('Hello Grace')).toBeTruthy();
    expect(loads).toBe(1);
  });

  it('renders the view when its chunk arrives between the first render and the effect', async () => {
    let arrive: (view: typeof Greeting) => void = () => {};
    const Lazy = lazyView(() => new Promise<typeof Greeting>((resolve) => (arrive = resolve)));
    void Lazy.preload(); // the background preload, already under way
    const root = document.createElement('div');
    document.body.append(root);
    renderInto(<Lazy name="Ada" />, root); // outside act: effects wait for the next frame
    expect(root.textContent).toBe('');
    arrive(Greeting);
    await Promise.resolve(); // the chunk is in before the effect runs
    await waitFor(() => expect(root.textContent).toBe('Hello Ada'));
    renderInto(null, root);
    root.remove();
  });

  it('says so when the chunk cannot be loaded, and tries again on the next visit', async () => {
    let fail = true;
    const Lazy = lazyView(() => (fail ? Promise.reject(new Error('chunk missing')) : Promise.resolve(Greeting)));
    const first = render(<Lazy name="Ada" />);
    expect((await screen.findByRole('alert')).textContent).toBe('This view could not be loaded: chunk missing');
    first.unmount();
    fail = false;
    render(<Lazy name="Ada" />);
    expect(await screen.findByText('Hello Ada')).toBeTruthy();
  });
});
