import type { ComponentType, FunctionComponent } from 'preact';
import { useEffect, useState } from 'preact/hooks';
import { Palette } from '../theme/palette';

export type LazyView<P> = FunctionComponent<P> & { preload: () => Promise<unknown> };

/**
 * A view whose code is its own chunk, fetched on first use (or earlier, by
 * `preload`), so the main script holds the shell and not all seven views.
 * Once loaded it renders like the view itself; a chunk that cannot be loaded
 * says so in place of the view instead of leaving it blank.
 */
export function lazyView<P extends object>(load: () => Promise<ComponentType<P>>): LazyView<P> {
  let view: ComponentType<P> | null = null;
  let loading: Promise<ComponentType<P>> | null = null;
  const preload = () =>
    (loading ??= load().then((loaded) => {
      view = loaded;
      return loaded;
    }));

  function Lazy(props: P) {
    const [failure, setFailure] = useState<string | null>(null);
    const [, setLoaded] = useState(view !== null);
    // Asks even when the chunk is already in: it may have arrived between
    // this render (which found none) and the effect, and only setLoaded
    // renders the view then. Once rendered with the view, setLoaded(true)
    // changes nothing.
    useEffect(() => {
      let current = true;
      preload().then(
        () => current && setLoaded(true),
        (error: unknown) => {
          loading = null; // the next visit tries again
          if (current) setFailure(error instanceof Error ? error.message : String(error));
        },
      );
      return () => {
        current = false;
      };
    }, []);
    if (view) {
      const View = view;
      return <View {...props} />;
    }
    if (failure === null) return null;
    return (
      <p role="alert" style={{ margin: 40, color: Palette.rose, fontSize: 13 }}>
        This view could not be loaded: {failure}
      </p>
    );
  }
  return Object.assign(Lazy, { preload });
}
