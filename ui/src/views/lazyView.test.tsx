import { cleanup, render, screen } from '@testing-library/preact';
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
