export * from './enums';
export * from './envelope';
export * from './session';
export * from './auth';
export * from './profile';
export * from './organizations';
export * from './dashboard';
export * from './events';
